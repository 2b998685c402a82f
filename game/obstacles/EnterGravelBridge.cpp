/*
 * Runs a timed collapse over a list of bridges: the trigger handler starts a coroutine, which
 * drives each GravelBridgeEvent through its public calls.
 */
#include "game/obstacles/EnterGravelBridge.h"

#include "game/obstacles/GravelBridgeEvent.h"
#include "game/obstacles/ObstacleUtil.h"
#include "physics/Collider2D.h"

namespace lh::game {

void EnterGravelBridge::Start() { m_collider = GetComponent<Collider2D>(); }

void EnterGravelBridge::OnTriggerEnter2D(Collider2D* other) {
    if (!obstacles::IsNamed(other, "轮胎_R")) return;
    if (m_collider && !m_collider->enabled()) return;
    StartRoutine(IE_OpenCountDown());
}

Routine EnterGravelBridge::IE_OpenCountDown() {
    // Once this is off, the enabled check in OnTriggerEnter2D turns later contacts away.
    if (m_collider) m_collider->SetEnabled(false);
    obstacles::Note("gravel-countdown", this);
    co_await Seconds(3);
    // Works on a copy, so changes to _Gravels during the waits cannot invalidate the loop.
    auto bridges = _Gravels;
    for (auto& ref : bridges) {
        GravelBridgeEvent* bridge = ref.Get();
        if (!bridge || bridge->isDrop) continue;
        if (bridge->isCollapse) {
            bridge->GravelsDown();
            co_await Seconds(0.1f);
        } else {
            bridge->GravelsCollapse();
            co_await Seconds(0.05f);
            // The bridge may be gone after the wait, so the reference is tested again.
            if (ref) ref->GravelsDown();
            co_await Seconds(0.1f);
        }
    }
}

}  // namespace lh::game
