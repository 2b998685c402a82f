/*
 * Finds or adds the relay of an object, so all subscribers to one object share a single component.
 */
#include "game/frame/Collider2DEvent.h"

#include "core/SceneObject.h"

namespace lh::game {

Collider2DEvent* Collider2DEvent::Get(SceneObject* go) {
    if (!go || !go->IsAlive()) return nullptr;
    if (auto* relay = go->GetComponent<Collider2DEvent>()) return relay;
    return go->AddComponent<Collider2DEvent>();
}

}  // namespace lh::game
