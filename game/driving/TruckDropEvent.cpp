/*
 * Runs a ledge drop as a small state machine spread over trigger callbacks and Update. The zone
 * callback seizes the truck and raises m_Drop, the floor callbacks record each tyre as it lands,
 * and Update hands control back once all three flags are set. Everything acts on the one truck
 * found by tag in Start; without it the callbacks and Update do nothing.
 */
#include "game/driving/TruckDropEvent.h"

#include "core/World.h"
#include "game/driving/Truck.h"
#include "game/frame/Collider2DEvent.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"

namespace lh::game {

void TruckDropEvent::Start() {
    if (SceneObject* t = World::Get().FindWithTag("Truck")) m_Truck = t->GetComponent<Truck>();
    if (auto* own = Collider2DEvent::Get(gameObject()))
        own->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* other) { OnZoneEnter(other); });
    if (auto* floor = Collider2DEvent::Get(_DropFloor.Get())) {
        floor->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* other) { OnFloor(other); });
        // A wheel already inside the floor when the drop starts raises no enter; it has landed all the same.
        floor->Event_TriggerStay2D.Add(this, [this](SceneObject*, Collider2D* other) { OnFloor(other); });
    }
}

// Only the bed and the cab are scaled, not the wheels. Landing writes 1 and does not restore an
// earlier value.
void TruckDropEvent::SetGravity(float scale) {
    if (Rigidbody2D* rb = Truck::BodyOf(m_Truck->_Trailer)) rb->SetGravityScale(scale);
    if (Rigidbody2D* rb = Truck::BodyOf(m_Truck->_TruckBody)) rb->SetGravityScale(scale);
}

void TruckDropEvent::OnZoneEnter(Collider2D* other) {
    if (!m_Truck || !other) return;
    auto drop = [&](Truck::TruckState state, float speed) {
        m_Truck->_ControllerState = Truck::ControllerState::Defult;
        m_Truck->_MaxSpeed(11);
        m_Truck->_TruckState = state;
        m_Truck->_CurrentSpeed(speed);
        m_Truck->_PlayerState = Truck::PlayerState::Nervous;
        SetGravity(3);
        m_Drop = true;
        // Blocks the other half of the truck: if the cab enters first the count becomes 1, so the
        // bed following it cannot turn the drop into a reverse one.
        m_Index += 1;
    };
    if (other->CompareTag("Track_Body") && m_Index == 0) drop(Truck::TruckState::Forward, 3);
    if (other->CompareTag("Trailer") && m_Index == 0) drop(Truck::TruckState::Back, -3);
}

void TruckDropEvent::OnFloor(Collider2D* other) {
    // A drop puts the truck under Defult, so tyres touching the floor while the player drives are
    // not counted as landings.
    if (!m_Truck || !other || m_Truck->_ControllerState != Truck::ControllerState::Defult) return;
    const std::string& name = other->gameObject()->name();
    if (name == "轮胎_L") {
        m_IsLeftDrop = true;
        m_Truck->_TruckState = Truck::TruckState::Intra;
    } else if (name == "轮胎_R") {
        m_IsRightDrop = true;
        m_Truck->_TruckState = Truck::TruckState::Intra;
    }
}

void TruckDropEvent::Update() {
    if (!m_Truck || !(m_Drop && m_IsLeftDrop && m_IsRightDrop)) return;
    m_Drop = m_IsLeftDrop = m_IsRightDrop = false;
    m_Index = 0;
    // Must come before the re-check below, which ignores the finger unless the player has control.
    m_Truck->_ControllerState = Truck::ControllerState::PlayerController;
    SetGravity(1);
    RecognitionFingerDown();
}

void TruckDropEvent::RecognitionFingerDown() {
    if (m_Truck) m_Truck->RecognitionFingerDown();
}

}  // namespace lh::game
