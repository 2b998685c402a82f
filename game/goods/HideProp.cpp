/*
 * Subscribes to the zone's trigger relay once, in Start; the handler does the rest, ignoring a
 * collider without an object and moving the caught object before deactivating it.
 */
#include "game/goods/HideProp.h"

#include "core/Transform.h"
#include "game/frame/Collider2DEvent.h"
#include "physics/Collider2D.h"

namespace lh::game {

void HideProp::Start() {
    if (Collider2DEvent* relay = Collider2DEvent::Get(gameObject()))
        relay->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* other) {
            if (!other || !other->gameObject()) return;
            SceneObject* o = other->gameObject();
            o->transform()->SetParent(transform(), true);
            o->SetActive(false);
        });
}

}  // namespace lh::game
