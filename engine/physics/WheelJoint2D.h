// WheelJoint2D: a wheel (the connected body) on a sprung suspension: it slides along an
// axis fixed in body A, turns freely and can be driven by a motor.
#pragma once

#include "physics/Joint2D.h"

namespace lh {

class WheelJoint2D final : public Joint2D {
public:
    // The motor turns the wheel at motorSpeed (degrees/s, counter-clockwise positive)
    // with at most maxMotorTorque. Negative or non-finite limits are refused.
    bool useMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    float motorSpeed() const { return m_MotorSpeed; }
    void SetMotorSpeed(float degreesPerSecond);
    float maxMotorTorque() const { return m_MaxMotorTorque; }
    void SetMaxMotorTorque(float torque);

    // The spring's natural frequency (Hz; 0 leaves the wheel free along the axis) and
    // damping ratio (0 none, 1 critical). The spring follows the bodies' masses.
    float suspensionFrequency() const { return m_Frequency; }
    void SetSuspensionFrequency(float hertz);
    float suspensionDampingRatio() const { return m_DampingRatio; }
    void SetSuspensionDampingRatio(float ratio);
    // Direction of travel of the suspension in body A's space, degrees (90: its up).
    float suspensionAngle() const { return m_Angle; }
    void SetSuspensionAngle(float degrees);

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB, std::string& error) override;
    void Refresh() override;

private:
    friend void RegisterPhysicsTypes();
    void ApplySpring();

    bool m_UseMotor = false;
    float m_MotorSpeed = 0;
    float m_MaxMotorTorque = 10000;
    float m_Frequency = 2;
    float m_DampingRatio = 0.7f;
    float m_Angle = 90;
    uint64_t m_SpringStamp = 0;
};

}  // namespace lh
