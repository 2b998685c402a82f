// LiftBridgeEvent: a platform that carries the truck up or down between two road levels
// like an elevator. A wheel on the platform's lift trigger takes the truck over (hand brake
// on, the truck made a child of the platform so it rides along), moves the platform to the
// other level over _LiftTime seconds and then hands control back with the held-finger
// re-check. An up-only bridge also has a trigger on each road that puts the platform at
// that road's level at once, for a truck that arrives from the other side.
//
// While a lift runs both lift triggers are ignored, so a lift never starts from the middle
// of another; every lift ends exactly at the rest height of its level, measured before the
// first frame from where the platform stands and _State.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {
class UICamera;
}

namespace lh::game {

class Truck;

class LiftBridgeEvent : public Behaviour {
public:
    enum class LiftBridgeType { UpAndDown_Bridge = 0, Up_Bridge = 1 };
    enum class LiftState { Down = 0, Up = 1 };

    Ref<SceneObject> _LiftBridge;  // the moving platform
    Ref<SceneObject> _UpRoad_Trigger, _DownRoad_Trigger;  // road triggers (Up_Bridge only)
    Ref<SceneObject> _Right_Trigger, _Left_Trigger;  // lift triggers on the platform
    LiftBridgeType _Type = LiftBridgeType::UpAndDown_Bridge;
    LiftState _State = LiftState::Up;
    float _LiftTime = 4;  // seconds a lift takes
    float _Truck_OffestY = 30;  // not read
    float _Bridge_OffestY = 17;  // height between the two levels, in the platform's local units
    int _UpForce = 4000;  // upward kick on the truck's _Joint when a lift starts
    bool _IsRightUp = true;  // the front wheel on the right trigger lifts up (else down)

    Ref<Truck> m_Truck;
    Ref<UICamera> m_UICamera;
    Vec3 m_BridgePos;  // the platform's local position when the last lift started

    void UpEvent();
    void DownEvent();
    Routine IE_ChangeControllerState();
    // The held-finger re-check.
    void RecognitionFingerDown();

    // True from the start of a lift until control is handed back.
    bool lifting() const { return m_Lifting; }
    // The platform's local height at rest at each level.
    float RestY(LiftState level) const { return level == LiftState::Up ? m_UpY : m_DownY; }

    void Start() override;

private:
    void Lift(LiftState to);
    void OnRight(Collider2D* other);
    void OnLeft(Collider2D* other);
    void OnUpRoad(Collider2D* other);
    void OnDownRoad(Collider2D* other);
    void PlaceAt(LiftState level);
    static void Show(const Ref<SceneObject>& o, bool on);

    bool m_Lifting = false;
    float m_UpY = 0, m_DownY = 0;
    Ref<Transform> m_TruckParent;  // where the truck hung before the lift
};

}  // namespace lh::game
