/*
 * Checks the truck on every stay callback of the rear wheel, so a reverse begun while already in
 * the water is caught too.
 */
#include "game/obstacles/Water_SlowDown.h"

#include "core/SceneObject.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "physics/Collider2D.h"

namespace lh::game {

void Water_SlowDown::Start() {
    if (SceneObject* t = World::Get().FindWithTag("Truck")) m_Truck = t->GetComponent<Truck>();
}

void Water_SlowDown::OnTriggerStay2D(Collider2D* other) {
    if (!m_Truck || !other || other->gameObject()->name() != "轮胎_L") return;
    if (m_Truck->_TruckState != Truck::TruckState::Back) return;
    // Leaving the Back state makes later callbacks return early until reverse is chosen again.
    m_Truck->_TruckState = Truck::TruckState::Intra;
    m_Truck->_MaxSpeed(0);
}

}  // namespace lh::game
