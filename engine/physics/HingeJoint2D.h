// HingeJoint2D: the two bodies turn about a shared point, optionally within limits and
// driven by a motor.
#pragma once

#include "physics/Joint2D.h"

namespace lh {

class HingeJoint2D final : public Joint2D {
public:
    // Motor speed in degrees/s (counter-clockwise positive), torque limit >= 0.
    bool useMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    float motorSpeed() const { return m_MotorSpeed; }
    void SetMotorSpeed(float degreesPerSecond);
    float maxMotorTorque() const { return m_MaxMotorTorque; }
    void SetMaxMotorTorque(float torque);

    // Limits of the connected body's angle relative to body A, in degrees, counted from
    // their angle when the joint was made. Given in either order.
    bool useLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    float lowerAngle() const { return m_LowerAngle; }
    float upperAngle() const { return m_UpperAngle; }
    void SetLimits(float lowerDegrees, float upperDegrees);
    // Current angle of the connected body relative to body A, degrees; 0 without a joint.
    float jointAngle() const;

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB, std::string& error) override;

private:
    friend void RegisterPhysicsTypes();
    bool m_UseMotor = false;
    float m_MotorSpeed = 0;
    float m_MaxMotorTorque = 10000;
    bool m_UseLimits = false;
    float m_LowerAngle = 0, m_UpperAngle = 359;
};

}  // namespace lh
