// Car: a small toy car of the car factory that drives itself on its own wheels, from its
// rack slot onto the carrier's loading point and back. Each physics step while the drive
// is on, every driven wheel gets a torque of _Speed × the physics step: clockwise (to the
// right, towards the truck) when _Forward, counter-clockwise (back to the rack) otherwise.
//
// The template carries the two tyre colliders "轮胎_Left" and "轮胎_Right" two levels
// below the root (root / wheel body / tyre), which the slot's stop trigger and the
// loading point's arrival trigger recognise by name.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class Rigidbody2D;
}

namespace lh::game {

class Car : public Behaviour {
public:
    Ref<SceneObject> _CarBody;  // the body, with a rigid body
    std::vector<Ref<SceneObject>> _Wheels;  // the driven wheels, each with a rigid body
    float _Speed = 80;  // drive torque per second of physics time
    bool _IsStart = false;  // the drive is on
    bool _Forward = true;  // true: towards the truck; false: back to the rack

    void Start() override;  // the wheels' rotation is frozen until the drive starts
    void FixedUpdate() override;  // the drive step

    // Freezes (true) or frees (false) position and rotation of the body and every wheel.
    void FreezeAll(bool freeze);
    // The rigid bodies of the body and the wheels, those that exist.
    std::vector<Rigidbody2D*> Bodies() const;
};

}  // namespace lh::game
