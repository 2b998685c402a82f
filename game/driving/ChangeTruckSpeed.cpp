/*
 * Raises the truck's target speed while its front wheel is inside this trigger and restores a
 * normal one on exit.
 */
#include "game/driving/ChangeTruckSpeed.h"

#include "core/World.h"
#include "game/driving/Truck.h"
#include "physics/Collider2D.h"

namespace lh::game {

void ChangeTruckSpeed::Start() {
    if (SceneObject* t = World::Get().FindWithTag("Truck")) m_Truck = t->GetComponent<Truck>();
}

void ChangeTruckSpeed::OnTriggerStay2D(Collider2D* other) {
    if (m_Truck && Truck::IsFrontWheel(other) && m_Truck->_TruckState == Truck::TruckState::Forward)
        m_Truck->_MaxSpeed(20);
}

// The exit speed depends on the state at that moment, so a truck that turned round inside gets 8.
void ChangeTruckSpeed::OnTriggerExit2D(Collider2D* other) {
    if (m_Truck && Truck::IsFrontWheel(other))
        m_Truck->_MaxSpeed(m_Truck->_TruckState == Truck::TruckState::Back ? 8 : 11);
}

}  // namespace lh::game
