/*
 * Keeps the truck's _BrakeHand flag in step with the sensor's contact with "Floor" colliders.
 */
#include "game/driving/BrakeHandDetection.h"

#include "core/World.h"
#include "game/driving/Truck.h"
#include "physics/Collider2D.h"

namespace lh::game {

void BrakeHandDetection::Start() {
    if (SceneObject* t = World::Get().FindWithTag("Truck")) m_Truck = t->GetComponent<Truck>();
}

void BrakeHandDetection::OnTriggerStay2D(Collider2D* other) {
    if (m_Truck && other && other->CompareTag("Floor")) m_Truck->_BrakeHand = true;
}

// Leaving one floor collider while still over another clears the flag until the next stay call
// sets it again.
void BrakeHandDetection::OnTriggerExit2D(Collider2D* other) {
    if (m_Truck && other && other->CompareTag("Floor")) m_Truck->_BrakeHand = false;
}

}  // namespace lh::game
