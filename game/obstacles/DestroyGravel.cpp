/*
 * Compares the stone's local height with the limit every frame and destroys the whole object below
 * it; exactly -15 still stays.
 */
#include "game/obstacles/DestroyGravel.h"

#include "core/Transform.h"
#include "core/World.h"
#include "game/obstacles/GravelBridgeEvent.h"

namespace lh::game {

void DestroyGravel::Start() {
    m_Transform = transform();
    m_GravelBridgeEvent = GetComponentInParent<GravelBridgeEvent>();
}

void DestroyGravel::Update() {
    if (transform()->localPosition().y < _dropOffestY) World::Get().Destroy(gameObject());
}

}  // namespace lh::game
