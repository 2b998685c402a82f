/*
 * Listens to two triggers through Collider2DEvent relays and sets the truck's player state to
 * Nervous when wheel and driving direction match. A coroutine then calls the truck's
 * RecognitionFingerDown 1.2 seconds later.
 */
#include "game/obstacles/ExperienceOrganEvent.h"

#include "game/driving/Truck.h"
#include "game/frame/Collider2DEvent.h"
#include "game/obstacles/ObstacleUtil.h"

namespace lh::game {

using obstacles::IsNamed;

void ExperienceOrganEvent::Start() {
    m_Truck = obstacles::FindTruck();
    if (auto* left = Collider2DEvent::Get(_LeftTrigger.Get()))
        left->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* c) {
            if (m_Truck && IsNamed(c, "轮胎_R") && m_Truck->_TruckState == Truck::TruckState::Forward) Scare("forward");
        });
    if (auto* right = Collider2DEvent::Get(_RightTrigger.Get()))
        right->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* c) {
            if (m_Truck && IsNamed(c, "轮胎_L") && m_Truck->_TruckState == Truck::TruckState::Back) Scare("back");
        });
}

// Uses m_Truck without a check, so callers must test it first, as both handlers do.
void ExperienceOrganEvent::Scare(const char* side) {
    m_Truck->_PlayerState = Truck::PlayerState::Nervous;
    obstacles::Note("scare", this, {{"by", "ExperienceOrganEvent"}, {"direction", side}});
    StartRoutine(IE_NervousDelaty());
}

// Each scare starts its own wait: two scares 0.5 s apart give two re-checks 0.5 s apart.
Routine ExperienceOrganEvent::IE_NervousDelaty() {
    co_await Seconds(1.2f);
    RecognitionFingerDown();
}

void ExperienceOrganEvent::RecognitionFingerDown() {
    if (m_Truck) m_Truck->RecognitionFingerDown();
}

}  // namespace lh::game
