/*
 * Drifts a balloon by starting a position tween to a random spot each time a timer runs out, and
 * bursts it on a tap. The first drift starts from the visibility event, and the timer advances
 * only while the renderer is visible. After a tap the burst animation has to call back to remove
 * the objects.
 */
#include "game/obstacles/BalloonEvent.h"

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

void BalloonEvent::Start() {
    m_Animator = GetComponent<Animator>();
    if (m_Animator) m_Animator->SetEnabled(false);
    m_Parent = gameObject()->parent();
    if (auto* visible = VisibleEvent::Get(gameObject()))
        visible->Event_BecameVisible.Add(this, [this] {
            if (m_Animator) m_Animator->SetEnabled(true);
            RandomPosition();
        });
}

void BalloonEvent::Update() {
    Renderer* r = m_Renderer.Of(gameObject());
    if (!r || !r->isVisible()) return;
    // The time is compared before it is added to, so a new drift starts on the first visible frame
    // after the sum has passed m_time.
    if (m_TempTime > m_time) {
        RandomPosition();
        m_TempTime = 0;
    } else {
        m_TempTime += Time::deltaTime();
    }
}

void BalloonEvent::RandomPosition() {
    // The integer range excludes its upper end, hence the + 1: an offset of 2 gives whole steps
    // from -2 to 2.
    m_Target = {static_cast<float>(Random::Range(-m_OffestX, m_OffestX + 1)),
                static_cast<float>(Random::Range(-m_OffestY, m_OffestY + 1))};
    TweenPosition::Begin(gameObject(), m_time, {m_Target.x, m_Target.y, 0});
}

void BalloonEvent::OnClick() {
    auto* collider = GetComponent<Collider2D>();
    // A disabled collider marks a balloon that has already burst, so a second tap does nothing.
    if (collider && !collider->enabled()) return;
    if (m_Animator) {
        m_Animator->SetEnabled(true);
        m_Animator->Play("Balloon_Destroy", 0);
    }
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("ballon_break", 1, 1);
    if (collider) collider->SetEnabled(false);
    obstacles::Note("prop-burst", this, {{"prop", "balloon"}, {"by", "tap"}});
}

void BalloonEvent::BalloonDestroy() {
    if (m_Parent) World::Get().Destroy(m_Parent.Get());
    else World::Get().Destroy(gameObject());
}

}  // namespace lh::game
