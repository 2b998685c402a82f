/*
 * Links the truck's position to the tilt of the deck. The relayed enter and exit of the front
 * wheel switch m_IsRotate, and while it is set Update recomputes height and angle from the truck's
 * first wheel. A separate path counts wheel entries in m_Index to scare the driver once per
 * crossing. Start has to measure m_Distance first, because BridgeRotate divides by it.
 */
#include "game/obstacles/UnilateralBridgeEvent.h"

#include <algorithm>
#include <cmath>

#include "core/Transform.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/obstacles/ObstacleUtil.h"

namespace lh::game {

using obstacles::IsNamed;

void UnilateralBridgeEvent::Start() {
    m_Truck = obstacles::FindTruck();
    if (_Left && _Right) m_Distance = _Right->position().x - _Left->position().x;
    if (auto* relay = Collider2DEvent::Get(_Trigger.Get())) {
        relay->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* c) { OnEnter(c); });
        relay->Event_TriggerExit2D.Add(this, [this](SceneObject*, Collider2D* c) { OnExit(c); });
    }
}

void UnilateralBridgeEvent::OnEnter(Collider2D* other) {
    if (IsNamed(other, "轮胎_R")) {
        m_IsRotate = true;
        if (MgrAudio* audio = App::MgrAudio()) audio->Play("track_change", false, 1, 1);
        obstacles::Note("bridge-takeover", this, {{"bridge", "unilateral"}});
    }
    // Any of the three wheels can trigger the scare, but only the front wheel starts the rotation
    // above.
    bool wheel = IsNamed(other, "轮胎_R") || IsNamed(other, "轮胎_C") || IsNamed(other, "轮胎_L");
    if (wheel && m_Truck && m_Truck->_TruckState == Truck::TruckState::Forward) {
        // Later wheels still raise the count, so just the entry that finds 0 starts the routine;
        // OnExit sets it back to 0.
        if (m_Index++ == 0) {
            m_Truck->_PlayerState = Truck::PlayerState::Nervous;
            obstacles::Note("scare", this, {{"by", "UnilateralBridgeEvent"}});
            StartRoutine(IE_NervousDelaty());
        }
    }
}

void UnilateralBridgeEvent::OnExit(Collider2D* other) {
    if (!IsNamed(other, "轮胎_R")) return;
    // The deck is not levelled here: it keeps the last angle that was set.
    m_IsRotate = false;
    m_Index = 0;
    obstacles::Note("bridge-handback", this, {{"bridge", "unilateral"}, {"angle", m_CurrentAngular}});
}

void UnilateralBridgeEvent::Update() {
    if (m_IsRotate) BridgeRotate();
}

void UnilateralBridgeEvent::BridgeRotate() {
    if (!m_Truck || m_Truck->_Wheels.empty() || !m_Truck->_Wheels.front() || m_Distance == 0) return;
    if (!_Right || !_Target || !_Bridge) return;
    m_CurrentDis = _Right->position().x - m_Truck->_Wheels.front()->transform()->position().x;
    // With _Left at x 10, _Right at 20 and the wheel at 15, this gives 5 / 10 * 5.4 = 2.7. The
    // clamp holds the height at its limits when the wheel is outside that span.
    m_CurrentH = std::clamp(m_CurrentDis / m_Distance * m_H, 0.0f, m_H);
    Transform* target = _Target->transform();
    Vec3 t = target->localPosition();
    target->SetLocalPosition({t.x, m_CurrentH, t.z});
    Vec3 d = target->localPosition() - _Bridge->transform()->localPosition();
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // The angle comes from the horizontal share of the deck's direction: d = (4, 3) has length 5,
    // and acos(0.8) is about 36.9 degrees. The clamp keeps rounding from pushing acos out of its
    // domain, and a zero length gives 0.
    m_CurrentAngular = len > 0 ? std::acos(std::clamp(d.x / len, -1.0f, 1.0f)) * 180.0f / 3.14159265f : 0.0f;
    _Bridge->transform()->SetLocalRotation(m_CurrentAngular);
}

Routine UnilateralBridgeEvent::IE_NervousDelaty() {
    co_await Seconds(1.2f);
    RecognitionFingerDown();
}

void UnilateralBridgeEvent::RecognitionFingerDown() {
    if (m_Truck) m_Truck->RecognitionFingerDown();
}

}  // namespace lh::game
