// Callbacks. An Action is a possibly empty function object; an Event is a list of them
// called in the order they were added.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace lh {

template <class... Args>
using Action = std::function<void(Args...)>;

// Calls an Action if it is set.
template <class... Args, class... CallArgs>
void Invoke(const Action<Args...>& action, CallArgs&&... args) {
    if (action) action(std::forward<CallArgs>(args)...);
}

template <class... Args>
class Event {
public:
    using Id = int;

    // Returns an id for Remove. Entries added while the event runs are called from the
    // next invocation on.
    Id Add(Action<Args...> fn) {
        m_Entries.push_back({m_NextId, std::move(fn)});
        return m_NextId++;
    }
    void Remove(Id id) {
        for (auto& e : m_Entries)
            if (e.id == id) e.fn = nullptr;
        m_Dirty = true;
    }
    void Clear() {
        for (auto& e : m_Entries) e.fn = nullptr;
        m_Dirty = true;
    }
    bool Empty() const {
        for (auto& e : m_Entries)
            if (e.fn) return false;
        return true;
    }

    // An entry removed during the call is not called after its removal.
    void operator()(Args... args) {
        ++m_Depth;
        size_t n = m_Entries.size();
        for (size_t i = 0; i < n; ++i) {
            if (m_Entries[i].fn) {
                auto fn = m_Entries[i].fn;  // keep alive even if the entry is removed inside
                fn(args...);
            }
        }
        if (--m_Depth == 0 && m_Dirty) {
            std::erase_if(m_Entries, [](const Entry& e) { return !e.fn; });
            m_Dirty = false;
        }
    }

private:
    struct Entry {
        Id id;
        Action<Args...> fn;
    };
    std::vector<Entry> m_Entries;
    Id m_NextId = 1;
    int m_Depth = 0;
    bool m_Dirty = false;
};

}  // namespace lh
