/*
 * Turns the cab's entry into the trigger into a timed scare for the driver, and separately plays a
 * sound for hits on the stone. The scare sets the truck's state at once, then a routine waits,
 * calls back into the truck and destroys this object.
 */
#include "game/obstacles/BigStoneEvent.h"

#include "core/World.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/obstacles/ObstacleUtil.h"
#include "physics/Collider2D.h"
#include "physics/Collision2D.h"

namespace lh::game {

void BigStoneEvent::Start() {
    m_Truck = obstacles::FindTruck();
    m_Collider2d = GetComponent<Collider2D>();
    // The collisions happen on _Stone, a separate object, so they are heard through its relay and
    // not through this behaviour's own callbacks.
    if (auto* relay = Collider2DEvent::Get(_Stone.Get()))
        relay->Event_ColliderEnter2D.Add(this, [](SceneObject*, Collision2D& c) {
            SceneObject* other = c.gameObject;
            if (other && other->CompareTag("Track_Body"))
                if (MgrAudio* audio = App::MgrAudio()) audio->Play("rock_hit", false, 1, 1);
        });
}

void BigStoneEvent::OnTriggerEnter2D(Collider2D* other) {
    if (!obstacles::HasTag(other, "Track_Body")) return;
    // The collider doubles as the once-only flag: it is switched off below, and later entries stop
    // here.
    if (m_Collider2d && !m_Collider2d->enabled()) return;
    if (m_Truck) m_Truck->_PlayerState = Truck::PlayerState::Nervous;
    obstacles::Note("scare", this, {{"by", "BigStoneEvent"}});
    StartRoutine(IE_NervousDelaty());
    if (m_Collider2d) m_Collider2d->SetEnabled(false);
}

Routine BigStoneEvent::IE_NervousDelaty() {
    co_await Seconds(1.2f);
    RecognitionFingerDown();
    World::Get().Destroy(gameObject());
}

void BigStoneEvent::RecognitionFingerDown() {
    if (m_Truck) m_Truck->RecognitionFingerDown();
}

}  // namespace lh::game
