/*
 * Runs a bird through three states, with Null as the resting one. Update counts rest time only in
 * Null and while the bird is visible, then plays the idle, and the animation's call to ChangeState
 * starts the next rest. A wheel entering the trigger switches to Fly, which stops the rest timer;
 * the movement itself waits for the animation to call BirdFly.
 */
#include "game/obstacles/BirdEvet.h"

#include "anim/Animator.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/VisibleEvent.h"
#include "game/obstacles/ObstacleUtil.h"
#include "gui/TweenPosition.h"
#include "physics/Collider2D.h"
#include "render/Renderer.h"

namespace lh::game {

namespace {
// The upper bound is exclusive, so the longest rest is 8.
int RestPeriod() { return Random::Range(3, 9); }
}  // namespace

void BirdEvet::Start() {
    m_animator = GetComponent<Animator>();
    if (m_animator) m_animator->SetEnabled(false);
    if (_trigger) m_collider = _trigger->GetComponent<Collider2D>();
    n = RestPeriod();
    if (auto* relay = Collider2DEvent::Get(_trigger.Get()))
        relay->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* c) { OnApproach(c); });
    if (auto* visible = VisibleEvent::Get(gameObject()))
        visible->Event_BecameVisible.Add(this, [this] {
            if (m_animator) m_animator->SetEnabled(true);
        });
}

void BirdEvet::Update() {
    // During an idle or a flight the timer stands still, so Update cannot cut off either
    // animation.
    if (m_state != BirdState::Null) return;
    Renderer* r = m_Renderer.Of(gameObject());
    if (!r || !r->isVisible()) return;
    if (m_tempTime > n) {
        if (m_animator) m_animator->Play("Bird_Idle", 0);
        m_state = BirdState::Idle;
        m_tempTime = 0;
        // Drawn anew after each idle so that the pauses vary.
        n = RestPeriod();
    } else {
        m_tempTime += Time::deltaTime();
    }
}

void BirdEvet::ChangeState() { m_state = BirdState::Null; }

void BirdEvet::OnApproach(Collider2D* other) {
    // Only the two wheel objects, matched by name, scare the bird; the rest of the truck passes
    // unnoticed.
    if (!obstacles::IsNamed(other, "轮胎_R") && !obstacles::IsNamed(other, "轮胎_L")) return;
    if (m_animator) m_animator->Play("Bird_Fly", 0);
    m_state = BirdState::Fly;
    // Switched off so that the second wheel does not start the flight again.
    if (m_collider) m_collider->SetEnabled(false);
    obstacles::Note("bird-fly", this);
}

void BirdEvet::BirdFly() {
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("wing_flaps", 1, 1);
    if (_target) TweenPosition::Begin(gameObject(), 3, _target->position(), true);
}

void BirdEvet::DestoryBird() { World::Get().Destroy(gameObject()); }

}  // namespace lh::game
