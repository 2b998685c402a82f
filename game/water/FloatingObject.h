// FloatingObject: describes how a body floats in Water. The floating box (_Center, _Size,
// in the body's local space) decides the submerged fraction; _Density divides the lift,
// so 1 floats half under and 2 lies deeper. The object needs a rigid body at or above it
// and a collider of its own that enters the water's trigger.
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace lh::game {

class FloatingObject : public Behaviour {
public:
    Vec2 _Center;
    Vec2 _Size{1, 1};
    float _Density = 1;
    float _SinikDepth = 0;  // how deep the box sinks before the lift starts, world units
    bool _FixRotation = false;  // straighten the body while it floats

    // World position of _Center.
    Vec2 m_Pos() const;
};

}  // namespace lh::game
