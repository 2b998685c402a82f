/*
 * Moves a platform between two stored heights and holds the truck on it meanwhile. Start measures
 * the heights and wires the triggers to suit the bridge type. Wheel events and calls to UpEvent or
 * DownEvent end in Lift, which takes control away, parents the truck to the platform and starts
 * the tween. IE_ChangeControllerState waits the lift out and then undoes this. m_Lifting covers
 * the whole sequence, while _State names the destination from the moment a lift begins.
 */
#include "game/obstacles/LiftBridgeEvent.h"

#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/obstacles/ObstacleUtil.h"
#include "gui/TweenPosition.h"
#include "gui/UICamera.h"
#include "physics/Rigidbody2D.h"

namespace lh::game {

using obstacles::IsNamed;

void LiftBridgeEvent::Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}

void LiftBridgeEvent::Start() {
    m_Truck = obstacles::FindTruck();
    if (SceneObject* cam = World::Get().FindWithTag("MainCamera")) m_UICamera = cam->GetComponent<UICamera>();
    if (_LiftBridge) {
        float y = _LiftBridge->transform()->localPosition().y;
        // A platform standing at y = 5 with an offset of 17 gets levels 5 and -12 if it starts Up,
        // or 22 and 5 if it starts Down.
        m_UpY = _State == LiftState::Up ? y : y + _Bridge_OffestY;
        m_DownY = m_UpY - _Bridge_OffestY;
    }
    if (_Type == LiftBridgeType::Up_Bridge) {
        if (auto* up = Collider2DEvent::Get(_UpRoad_Trigger.Get()))
            up->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* c) { OnUpRoad(c); });
        if (auto* down = Collider2DEvent::Get(_DownRoad_Trigger.Get()))
            down->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* c) { OnDownRoad(c); });
    } else {
        // A two-way bridge shows one lift trigger at a time, left at the top and right at the
        // bottom, the same arrangement Lift leaves behind.
        Show(_UpRoad_Trigger, false);
        Show(_DownRoad_Trigger, false);
        Show(_Left_Trigger, _State == LiftState::Up);
        Show(_Right_Trigger, _State == LiftState::Down);
    }
    if (auto* right = Collider2DEvent::Get(_Right_Trigger.Get()))
        right->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* c) { OnRight(c); });
    if (auto* left = Collider2DEvent::Get(_Left_Trigger.Get()))
        left->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* c) { OnLeft(c); });
}

void LiftBridgeEvent::OnRight(Collider2D* other) {
    // The right trigger answers to the front wheel and the left one to the rear wheel; _IsRightUp
    // decides which of the two lifts up.
    if (m_Lifting || !IsNamed(other, "轮胎_R")) return;
    if (_IsRightUp) UpEvent();
    else DownEvent();
}

void LiftBridgeEvent::OnLeft(Collider2D* other) {
    if (m_Lifting || !IsNamed(other, "轮胎_L")) return;
    if (_IsRightUp) DownEvent();
    else UpEvent();
}

void LiftBridgeEvent::PlaceAt(LiftState level) {
    if (!_LiftBridge) return;
    Transform* t = _LiftBridge->transform();
    Vec3 p = t->localPosition();
    t->SetLocalPosition({p.x, RestY(level), p.z});
    _State = level;
}

void LiftBridgeEvent::OnUpRoad(Collider2D* other) {
    if (!IsNamed(other, "轮胎_R")) return;
    if (_State == LiftState::Down) PlaceAt(LiftState::Up);
    // A truck arriving on the upper road needs no lift from an up-only bridge, so both triggers
    // go. OnDownRoad brings back the one that lifts up.
    Show(_Right_Trigger, false);
    Show(_Left_Trigger, false);
}

void LiftBridgeEvent::OnDownRoad(Collider2D* other) {
    if (!IsNamed(other, "轮胎_R")) return;
    if (_State == LiftState::Up) PlaceAt(LiftState::Down);
    Show(_Right_Trigger, _IsRightUp);
    Show(_Left_Trigger, !_IsRightUp);
}

void LiftBridgeEvent::UpEvent() { Lift(LiftState::Up); }
void LiftBridgeEvent::DownEvent() { Lift(LiftState::Down); }

void LiftBridgeEvent::Lift(LiftState to) {
    if (m_Lifting) return;
    m_Lifting = true;
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("bridge_change", false, 1, 1);
    if (m_UICamera) m_UICamera->SetEnabled(false);
    if (m_Truck && _LiftBridge) {
        Transform* root = m_Truck->transform();
        // The old parent must be stored before SetParent replaces it, because the coroutine hangs
        // the truck back there.
        m_TruckParent = root->parent();
        root->SetParent(_LiftBridge->transform(), true);
    }
    if (m_Truck) {
        m_Truck->_ControllerState = Truck::ControllerState::SystemController;
        m_Truck->_TruckState = Truck::TruckState::Brakehand;
        if (Rigidbody2D* joint = Truck::BodyOf(m_Truck->_Joint))
            joint->AddForce({0, static_cast<float>(_UpForce)}, ForceMode2D::Force);
    }
    if (_LiftBridge) {
        m_BridgePos = _LiftBridge->transform()->localPosition();
        // Just the height changes. The tween lasts _LiftTime, and the coroutine's waits are
        // measured against the same value.
        TweenPosition::Begin(_LiftBridge.Get(), _LiftTime, {m_BridgePos.x, RestY(to), m_BridgePos.z});
    }
    _State = to;
    if (to == LiftState::Up) {
        // At the top, a two-way bridge offers the left trigger for the trip back, while an up-only
        // bridge ends with both hidden.
        Show(_Left_Trigger, _Type == LiftBridgeType::UpAndDown_Bridge);
        Show(_Right_Trigger, false);
    } else {
        Show(_Right_Trigger, true);
        Show(_Left_Trigger, false);
    }
    obstacles::Note("bridge-takeover", this, {{"bridge", "lift"}, {"to", to == LiftState::Up ? "Up" : "Down"}});
    StartRoutine(IE_ChangeControllerState());
}

Routine LiftBridgeEvent::IE_ChangeControllerState() {
    if (m_Truck) {
        m_Truck->_TruckAudio = Truck::TruckAudio::Engine_Brakehand;
        m_Truck->TruckAudioSwith(Truck::TruckAudio::Engine_Brakehand);
    }
    co_await Seconds(1);
    if (m_Truck) {
        m_Truck->_TruckAudio = Truck::TruckAudio::Engine_Close;
        m_Truck->TruckAudioSwith(Truck::TruckAudio::Engine_Close);
    }
    // One second has already passed, so a 4 s lift waits 3 more. With _LiftTime at 1 or less, that
    // first second is the whole wait.
    if (_LiftTime > 1) co_await Seconds(_LiftTime - 1);
    if (m_Truck) {
        // Back under the holder it hung from before the lift (or the scene root if that is gone).
        m_Truck->transform()->SetParent(m_TruckParent.Get(), true);
        m_Truck->_ControllerState = Truck::ControllerState::PlayerController;
        m_Truck->_TruckAudio = Truck::TruckAudio::Engine_Start;
        m_Truck->TruckAudioSwith(Truck::TruckAudio::Engine_Start);
    }
    if (m_UICamera) m_UICamera->SetEnabled(true);
    // Cleared after the truck is off the platform and under player control again, so no wheel
    // contact before that can start another lift.
    m_Lifting = false;
    RecognitionFingerDown();
    obstacles::Note("bridge-handback", this, {{"bridge", "lift"}, {"state", _State == LiftState::Up ? "Up" : "Down"}});
}

void LiftBridgeEvent::RecognitionFingerDown() {
    if (m_Truck) m_Truck->RecognitionFingerDown();
}

}  // namespace lh::game
