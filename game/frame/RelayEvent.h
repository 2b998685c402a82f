// RelayEvent: the callback list of the game's relay behaviours (Collider2DEvent,
// VisibleEvent).
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/Event.h"
#include "core/Object.h"

namespace lh::game {

// A relay's callback list. A callback added with its subscriber is skipped once that
// subscriber has died (its scene ended before the relay's did); the others keep their order.
template <class... Args>
class RelayEvent {
public:
    void Add(const Object* subscriber, Action<Args...> fn) {
        m_Entries.push_back({subscriber ? subscriber->Life() : nullptr, subscriber != nullptr, std::move(fn)});
    }
    void Add(Action<Args...> fn) { m_Entries.push_back({nullptr, false, std::move(fn)}); }
    bool Empty() const {
        for (auto& e : m_Entries)
            if (e.fn && (!e.owned || (e.life && e.life->alive))) return false;
        return true;
    }
    size_t Count() const { return m_Entries.size(); }
    void operator()(Args... args) {
        auto entries = m_Entries;  // a callback may subscribe more
        for (auto& e : entries) {
            if (!e.fn || (e.owned && !(e.life && e.life->alive))) continue;
            e.fn(args...);
        }
        std::erase_if(m_Entries, [](const Entry& e) { return e.owned && !(e.life && e.life->alive); });
    }

private:
    struct Entry {
        std::shared_ptr<LifeToken> life;
        bool owned;
        Action<Args...> fn;
    };
    std::vector<Entry> m_Entries;
};

}  // namespace lh::game
