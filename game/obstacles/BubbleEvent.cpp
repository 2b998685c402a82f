/*
 * Drifts a bubble between random spots while it is visible, and sends both taps and truck contacts
 * through Burst. Burst lets only the first one through, using the collider's enabled flag as the
 * shared state. Removal is left to the burst animation, which calls DestoryBubble at its end.
 */
#include "game/obstacles/BubbleEvent.h"

#include "anim/Animator.h"
#include "core/Random.h"
#include "core/Time.h"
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

void BubbleEvent::Start() {
    m_animator = GetComponent<Animator>();
    if (m_animator) m_animator->SetEnabled(false);
    m_collider = GetComponent<Collider2D>();
    m_Parent = gameObject()->parent();
    if (auto* visible = VisibleEvent::Get(gameObject()))
        visible->Event_BecameVisible.Add(this, [this] {
            if (m_animator) m_animator->SetEnabled(true);
            RandomPosition();
        });
}

void BubbleEvent::Update() {
    Renderer* r = m_Renderer.Of(gameObject());
    if (!r || !r->isVisible()) return;
    // Time off screen does not count, so the drift timer resumes where it stopped when the bubble
    // is visible again.
    if (m_TempTime > _Time) {
        RandomPosition();
        m_TempTime = 0;
    } else {
        m_TempTime += Time::deltaTime();
    }
}

void BubbleEvent::RandomPosition() {
    // The upper end is excluded, so + 1 makes the range even on both sides: whole steps from -4 to
    // 4 across and -2 to 2 up and down.
    m_Target = {static_cast<float>(Random::Range(-m_OffestX, m_OffestX + 1)),
                static_cast<float>(Random::Range(-m_OffestY, m_OffestY + 1))};
    TweenPosition::Begin(gameObject(), _Time, {m_Target.x, m_Target.y, 0});
}

void BubbleEvent::OnClick() { Burst("tap"); }

void BubbleEvent::OnTriggerEnter2D(Collider2D* other) {
    if (obstacles::HasTag(other, "Track_Body") || obstacles::HasTag(other, "Trailer")) Burst("truck");
}

void BubbleEvent::Burst(const char* by) {
    // A bubble touched by the truck and tapped just after would otherwise play its burst and sound
    // twice.
    if (m_collider && !m_collider->enabled()) return;
    if (m_collider) m_collider->SetEnabled(false);
    if (m_animator) {
        // The truck may touch a bubble that has not yet been seen, whose animator is still off
        // from Start; the burst must run for the bubble to be removed.
        m_animator->SetEnabled(true);
        m_animator->Play("Bubble_Burst", 0);
    }
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("popping_bubble", 1, 1);
    obstacles::Note("prop-burst", this, {{"prop", "bubble"}, {"by", by}});
}

void BubbleEvent::DestoryBubble() {
    // The parent is the anchor of the drift and goes together with the bubble; without a parent
    // only the bubble itself is destroyed.
    if (m_Parent) World::Get().Destroy(m_Parent.Get());
    else World::Get().Destroy(gameObject());
}

}  // namespace lh::game
