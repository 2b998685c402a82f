/*
 * Connects a star to the trigger and visibility relays of its own object and handles the pickup;
 * Start fetches the animator and collider first because the callbacks work through them.
 */
#include "game/driving/StarEvent.h"

#include "anim/Animator.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/frame/VisibleEvent.h"
#include "physics/Collider2D.h"

namespace lh::game {

void StarEvent::Start() {
    m_animator = GetComponent<Animator>();
    m_collider = GetComponent<Collider2D>();
    if (m_animator) m_animator->SetEnabled(false);
    if (auto* relay = Collider2DEvent::Get(gameObject()))
        relay->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* other) { OnEnter(other); });
    if (auto* visible = VisibleEvent::Get(gameObject()))
        visible->Event_BecameVisible.Add(this, [this] {
            if (m_animator) m_animator->SetEnabled(true);
        });
}

void StarEvent::OnEnter(Collider2D* other) {
    // Any other collider leaves the star as it is.
    if (!other || !(other->CompareTag("Track_Body") || other->CompareTag("Trailer"))) return;
    if (m_animator) m_animator->Play("Star_Flashing", 0);
    // Cab and bed can both reach the star, so the second touch must find no collider.
    if (m_collider) m_collider->SetEnabled(false);
    if (MgrData* data = App::MgrData()) data->_StarCount += 1;
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("coin_magic", 1, 1);
}

void StarEvent::DestroyStar() { World::Get().Destroy(gameObject()); }

}  // namespace lh::game
