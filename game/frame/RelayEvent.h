// RelayEvent: the callback list of the game's relay behaviours (Collider2DEvent,
// VisibleEvent).
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>

#include "core/Event.h"
#include "core/Object.h"

namespace lh::game {

// A relay's callback list. A callback added with its subscriber is skipped once that
// subscriber has died (its scene ended before the relay's did); the others keep their order.
// A callback added while the list is being called waits for the next call. Contact relays
// are raised every physics step, so a call copies nothing: the entries live in a deque,
// whose elements stay put while callbacks add more, and dead ones are dropped only once
// the outermost call is over.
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
        const size_t n = m_Entries.size();  // not the ones subscribed meanwhile
        {
            Calling calling(m_Depth);
            for (size_t i = 0; i < n; ++i) {
                const Entry& e = m_Entries[i];
                if (!e.fn || (e.owned && !(e.life && e.life->alive))) continue;
                e.fn(args...);
            }
        }
        if (m_Depth == 0)
            std::erase_if(m_Entries, [](const Entry& e) { return e.owned && !(e.life && e.life->alive); });
    }

private:
    struct Entry {
        std::shared_ptr<LifeToken> life;
        bool owned;
        Action<Args...> fn;
    };
    struct Calling {
        explicit Calling(int& depth) : depth(depth) { ++depth; }
        ~Calling() { --depth; }
        int& depth;
    };
    std::deque<Entry> m_Entries;
    int m_Depth = 0;  // calls under way; a callback may raise the list again
};

}  // namespace lh::game
