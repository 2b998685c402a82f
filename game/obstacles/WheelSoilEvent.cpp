/*
 * Drives three pairs of animator and sprite (wheel, body and flying mud) from the relayed contacts
 * of one trigger. Soil contact switches them on and sets m_EnterSoil; leaving soil retires the
 * flying mud alone, and water retires the other two if the flag is set. Each retirement is a fade
 * followed by a delayed routine that switches the components off.
 */
#include "game/obstacles/WheelSoilEvent.h"

#include "anim/Animator.h"
#include "app/Engine.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "game/frame/Collider2DEvent.h"
#include "gui/TweenAlpha.h"
#include "physics/Collider2D.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

namespace {
// Either pointer may be null, so a part that lacks an animator or sprite needs no special case in
// the callers.
void Switch(Animator* a, SpriteRenderer* r, bool on) {
    if (a) a->SetEnabled(on);
    if (r) r->SetEnabled(on);
}
}  // namespace

// Uses the parent's name, or the object's own name when it has no parent.
std::string WheelSoilEvent::WheelName() const {
    Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->name() : gameObject()->name();
}

void WheelSoilEvent::Start() {
    m_SoilAni = GetComponent<Animator>();
    m_SoilSp = GetComponent<SpriteRenderer>();
    if (_TruckSoil) {
        m_TruckSoilAni = _TruckSoil->GetComponent<Animator>();
        m_TruckSoilSp = _TruckSoil->GetComponent<SpriteRenderer>();
    }
    if (_SoilMud) {
        m_SoilMudAni = _SoilMud->GetComponent<Animator>();
        m_SoilMudSp = _SoilMud->GetComponent<SpriteRenderer>();
    }
    // All parts start hidden, whatever state the scene stored them in.
    Switch(m_SoilAni.Get(), m_SoilSp.Get(), false);
    Switch(m_TruckSoilAni.Get(), m_TruckSoilSp.Get(), false);
    Switch(m_SoilMudAni.Get(), m_SoilMudSp.Get(), false);
    if (auto* relay = Collider2DEvent::Get(_WheelSoilTrigger.Get())) {
        relay->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* other) { OnEnter(other); });
        relay->Event_TriggerStay2D.Add(this, [this](SceneObject*, Collider2D* other) { OnStay(other); });
        relay->Event_TriggerExit2D.Add(this, [this](SceneObject*, Collider2D* other) { OnExit(other); });
    }
}

void WheelSoilEvent::OnStay(Collider2D* other) {
    if (!other || !other->CompareTag("Soil")) return;
    // The flag is still false only on the first contact since the start or the last wash, so the
    // report gets one event per muddying rather than one per callback.
    if (!m_EnterSoil) Engine::Get().report().AddEvent("mud-caked", {{"wheel", WheelName()}});
    m_EnterSoil = true;
    struct Part {
        Animator* animator;
        SpriteRenderer* sprite;
        const char* state;
    };
    const Part parts[] = {{m_SoilAni.Get(), m_SoilSp.Get(), "WheelSoil"},
                          {m_TruckSoilAni.Get(), m_TruckSoilSp.Get(), "TruckSoil"},
                          {m_SoilMudAni.Get(), m_SoilMudSp.Get(), "SoilMud"}};
    for (const Part& p : parts) {
        // This repeats on each stay callback, so a part that a pending routine switched off comes
        // back while the wheel is still on soil.
        Switch(p.animator, p.sprite, true);
        if (p.sprite) TweenAlpha::Begin(p.sprite->gameObject(), 0.2f, 1);
        if (p.animator) p.animator->Play(p.state);
    }
}

void WheelSoilEvent::OnExit(Collider2D* other) {
    if (!other || !other->CompareTag("Soil")) return;
    if (_SoilMud) TweenAlpha::Begin(_SoilMud.Get(), 1, 0);
    StartRoutine(IE_SoilMud());
}

void WheelSoilEvent::OnEnter(Collider2D* other) {
    // Water does nothing to a wheel that has not touched soil since its last wash.
    if (!other || !other->CompareTag("Water") || !m_EnterSoil) return;
    TweenAlpha::Begin(gameObject(), 1, 0);
    if (_TruckSoil) TweenAlpha::Begin(_TruckSoil.Get(), 1, 0);
    StartRoutine(IE_RestState());
    m_EnterSoil = false;
    Engine::Get().report().AddEvent("mud-washed", {{"wheel", WheelName()}});
}

Routine WheelSoilEvent::IE_SoilMud() {
    // Outlasts the 1 s fade started in OnExit, so the flying mud is not cut off while still
    // visible.
    co_await Seconds(1.2f);
    Switch(m_SoilMudAni.Get(), m_SoilMudSp.Get(), false);
}

Routine WheelSoilEvent::IE_RestState() {
    co_await Seconds(1.2f);
    // The animators go to "Empty" while still enabled, and are switched off 0.1 s later.
    if (m_SoilAni) m_SoilAni->Play("Empty");
    if (m_TruckSoilAni) m_TruckSoilAni->Play("Empty");
    co_await Seconds(0.1f);
    Switch(m_SoilAni.Get(), m_SoilSp.Get(), false);
    Switch(m_TruckSoilAni.Get(), m_TruckSoilSp.Get(), false);
}

}  // namespace lh::game
