// GravelBridgeEvent: a bridge of stones. Its road is one solid collider over the stones,
// each of which hangs on a kinematic rigid body. The front wheel rolling on makes the three
// middle stones sag; the rear wheel rolling off (or a countdown, EnterGravelBridge) takes
// the road away and lets the stones fall, the first three one after another.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh::game {

class GravelBridgeEvent : public Behaviour {
public:
    Ref<SceneObject> _Gravels;  // the bridge: a solid collider over its children, the stones
    Ref<SceneObject> _Trigger;  // over the bridge; destroyed when the bridge falls
    Ref<SceneObject> _LeftGravel, _CenterGravel, _RightGravel;  // the three stones that sag
    bool isDrop = false;  // the stones fell
    bool isCollapse = false;  // the front wheel came on and the stones sagged
    Vec3 m_Offest;  // the last sag step applied to the middle stone
    float m_CollapseOffestY = 0.1f;

    // One more sag step: the outer stones move out and down, the middle one down.
    void GravelsCollapse();
    // Takes the road away and drops the stones. Once only: later calls (the countdown and
    // the rear wheel may both ask) do nothing.
    void GravelsDown();
    Routine IE_GravelDrop();

    void Start() override;

private:
    void OnEnter(Collider2D* other);
    void OnExit(Collider2D* other);
};

}  // namespace lh::game
