/*
 * Handles a toy's drawing order, its contacts with the truck and its handover to the bed slot it
 * reaches.
 */
#include "game/goods/ToyEvent.h"

#include "core/Log.h"
#include "game/goods/LoadingToyEvent.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

void ToyEvent::ChangeSortingBase(int n) {
    if (_Sprite) _Sprite->sortingOrder = n;
    if (_Child) _Child->sortingOrder = n;
}

void ToyEvent::OnTruckContact() {
    PlayMult("cartoon_squash_hit");
    // The test is for exactly 2, so the layer is set once, on the second contact; later contacts
    // only raise the count.
    if (++m_ColliderCount == 2) gameObject()->SetLayer(8);
}

void ToyEvent::Arrive(SceneObject* slotObject) {
    auto* slot = slotObject ? slotObject->GetComponent<LoadingToyEvent>() : nullptr;
    if (!slot) {
        Log::Warning("ToyEvent: \"" + gameObject()->Path() + "\" reached a point without a LoadingToyEvent");
        return;
    }
    slot->MatchingToy(gameObject(), m_Angular);
}

}  // namespace lh::game
