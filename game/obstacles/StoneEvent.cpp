/*
 * Runs a one-shot chain from the first front-wheel contact. OnTriggerEnter2D starts two timed
 * routines side by side: one frees and fades the children, the other calls back into the truck and
 * destroys the pile. Both rely on what Start gathered.
 */
#include "game/obstacles/StoneEvent.h"

#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/obstacles/ObstacleUtil.h"
#include "gui/TweenAlpha.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"

namespace lh::game {

void StoneEvent::Start() {
    m_Transform = transform();
    m_Collider2d = GetComponent<Collider2D>();
    m_Truck = obstacles::FindTruck();
    m_Alpha.clear();
    m_Colliders.clear();
    for (auto& child : gameObject()->children()) {
        // A child without the component still adds an entry, so indexes stay aligned with the
        // children; IE_DestoryStone skips empty ones.
        m_Alpha.emplace_back(child->GetComponent<TweenAlpha>());
        m_Colliders.emplace_back(child->GetComponent<Collider2D>());
    }
}

void StoneEvent::OnTriggerEnter2D(Collider2D* other) {
    if (!obstacles::IsNamed(other, "轮胎_R")) return;
    // The first hit disables this collider, which therefore doubles as the "already burst" flag.
    if (m_Collider2d && !m_Collider2d->enabled()) return;
    StartRoutine(IE_DestoryStone());
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("rocks_hit", false, 1, 1);
    if (m_Truck) m_Truck->_PlayerState = Truck::PlayerState::Nervous;
    obstacles::Note("scare", this, {{"by", "StoneEvent"}});
    StartRoutine(IE_NervousDelaty());
    if (m_Collider2d) m_Collider2d->SetEnabled(false);
}

Routine StoneEvent::IE_DestoryStone() {
    for (auto& child : gameObject()->children())
        if (auto* rb = child->GetComponent<Rigidbody2D>()) rb->SetFreezeRotation(false);
    co_await Seconds(0.8f);
    for (auto& fade : m_Alpha)
        if (fade) fade->SetEnabled(true);
}

Routine StoneEvent::IE_NervousDelaty() {
    co_await Seconds(1.5f);
    RecognitionFingerDown();
    // The fades enabled at 0.8 s get 0.7 s to run before this.
    World::Get().Destroy(gameObject());
}

void StoneEvent::RecognitionFingerDown() {
    if (m_Truck) m_Truck->RecognitionFingerDown();
}

}  // namespace lh::game
