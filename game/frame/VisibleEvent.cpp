/*
 * Returns a living object's existing relay or adds one, so repeated calls share its handlers.
 */
#include "game/frame/VisibleEvent.h"

namespace lh::game {

VisibleEvent* VisibleEvent::Get(SceneObject* go) {
    if (!go || !go->IsAlive()) return nullptr;
    if (auto* relay = go->GetComponent<VisibleEvent>()) return relay;
    return go->AddComponent<VisibleEvent>();
}

}  // namespace lh::game
