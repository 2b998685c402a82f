/*
 * Takes a stone bridge from standing through sagging to falling. Relays on _Trigger feed OnEnter
 * and OnExit, while EnterGravelBridge calls GravelsCollapse and GravelsDown directly. isDrop makes
 * the fall happen once, and isCollapse tells the countdown that a wheel has already made the
 * stones sag.
 */
#include "game/obstacles/GravelBridgeEvent.h"

#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/obstacles/ObstacleUtil.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"

namespace lh::game {

using obstacles::IsNamed;

namespace {
void Nudge(const Ref<SceneObject>& o, Vec3 by) {
    if (o) o->transform()->SetLocalPosition(o->transform()->localPosition() + by);
}
void Drop(SceneObject* stone) {
    if (!stone) return;
    if (auto* rb = stone->GetComponent<Rigidbody2D>()) rb->SetBodyType(RigidbodyType2D::Dynamic);
}
}  // namespace

void GravelBridgeEvent::Start() {
    if (auto* relay = Collider2DEvent::Get(_Trigger.Get())) {
        relay->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* c) { OnEnter(c); });
        relay->Event_TriggerExit2D.Add(this, [this](SceneObject*, Collider2D* c) { OnExit(c); });
    }
}

void GravelBridgeEvent::OnEnter(Collider2D* other) {
    if (!IsNamed(other, "轮胎_R")) return;
    GravelsCollapse();
    isCollapse = true;
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("rock_crack", 1, 1);
    obstacles::Note("bridge-takeover", this, {{"bridge", "gravel"}});
}

void GravelBridgeEvent::OnExit(Collider2D* other) {
    if (!IsNamed(other, "轮胎_L")) return;
    GravelsDown();
}

void GravelBridgeEvent::GravelsCollapse() {
    // The default offset of 0.1 gives dy = -0.1, and steps add up: two calls lower the stones by
    // 0.2 and push each outer one 0.12 outwards.
    float dy = -m_CollapseOffestY;
    Nudge(_LeftGravel, {-0.06f, dy, 0});
    Nudge(_CenterGravel, {0, dy, 0});
    Nudge(_RightGravel, {0.06f, dy, 0});
    m_Offest = {0, dy, 0};
}

void GravelBridgeEvent::GravelsDown() {
    if (isDrop) return;
    isDrop = true;
    if (_Gravels)
        if (auto* road = _Gravels->GetComponent<Collider2D>()) road->SetEnabled(false);
    StartRoutine(IE_GravelDrop());
    if (_Trigger) World::Get().Destroy(_Trigger.Get());
    obstacles::Note("bridge-handback", this, {{"bridge", "gravel"}});
}

Routine GravelBridgeEvent::IE_GravelDrop() {
    if (!_Gravels) co_return;
    // Stones from index 3 on are released together. With five stones, 3, 4 and 0 go at once, 1
    // after 0.06 s and 2 after 0.12 s.
    for (size_t i = 3; i < _Gravels->childCount(); ++i) Drop(_Gravels->GetChild(i));
    for (size_t i = 0; i < 3; ++i) {
        // The bridge may be gone after a wait, and the child count is read afresh because it can
        // shrink.
        if (!_Gravels) co_return;
        if (i < _Gravels->childCount()) Drop(_Gravels->GetChild(i));
        co_await Seconds(0.06f);
    }
}

}  // namespace lh::game
