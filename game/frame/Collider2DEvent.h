// Collider2DEvent: forwards the six contact and trigger notifications of its own object
// to subscribed callbacks, so a behaviour elsewhere can hear about one child collider.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"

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

class Collider2DEvent : public Behaviour {
public:
    // go is the relay's own object (the one whose collider was touched).
    using Collider2DDelegate = Action<SceneObject* /*go*/, Collision2D& /*other*/>;
    using Trigger2DDelegate = Action<SceneObject* /*go*/, Collider2D* /*other*/>;

    RelayEvent<SceneObject*, Collision2D&> Event_ColliderEnter2D;
    RelayEvent<SceneObject*, Collision2D&> Event_ColliderStay2D;
    RelayEvent<SceneObject*, Collision2D&> Event_ColliderExit2D;
    RelayEvent<SceneObject*, Collider2D*> Event_TriggerEnter2D;
    RelayEvent<SceneObject*, Collider2D*> Event_TriggerStay2D;
    RelayEvent<SceneObject*, Collider2D*> Event_TriggerExit2D;

    // The relay already on go, or a new one added to it. Null for a null or dead object.
    static Collider2DEvent* Get(SceneObject* go);

    void OnCollisionEnter2D(Collision2D& c) override { Raise(Event_ColliderEnter2D, c); }
    void OnCollisionStay2D(Collision2D& c) override { Raise(Event_ColliderStay2D, c); }
    void OnCollisionExit2D(Collision2D& c) override { Raise(Event_ColliderExit2D, c); }
    void OnTriggerEnter2D(Collider2D* other) override { Raise(Event_TriggerEnter2D, other); }
    void OnTriggerStay2D(Collider2D* other) override { Raise(Event_TriggerStay2D, other); }
    void OnTriggerExit2D(Collider2D* other) override { Raise(Event_TriggerExit2D, other); }

private:
    template <class E, class A>
    void Raise(E& event, A&& arg) {
        // No filtering, state or delay: subscribers see exactly this object's notifications.
        if (!event.Empty()) event(gameObject(), arg);
    }
};

// VisibleEvent: forwards the became-visible and became-invisible notifications of the
// renderer on its own object.
class VisibleEvent : public Behaviour {
public:
    RelayEvent<> Event_BecameVisible;
    RelayEvent<> Event_BecameInvisible;

    static VisibleEvent* Get(SceneObject* go);

    void OnBecameVisible() override {
        if (!Event_BecameVisible.Empty()) Event_BecameVisible();
    }
    void OnBecameInvisible() override {
        if (!Event_BecameInvisible.Empty()) Event_BecameInvisible();
    }
};

}  // namespace lh::game
