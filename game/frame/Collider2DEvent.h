// Collider2DEvent: forwards the six contact and trigger notifications of its own object
// to subscribed callbacks, so a behaviour elsewhere can hear about one child collider.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "game/frame/RelayEvent.h"

namespace lh::game {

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

}  // namespace lh::game
