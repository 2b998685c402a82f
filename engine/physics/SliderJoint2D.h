// SliderJoint2D: the connected body slides along an axis fixed in body A without turning
// relative to it, optionally within limits and driven by a motor.
#pragma once

#include "physics/Joint2D.h"

namespace lh {

class SliderJoint2D final : public Joint2D {
public:
    // Direction of travel in body A's space, degrees (0: its x axis).
    float angle() const { return m_Angle; }
    void SetAngle(float degrees);

    // Motor speed in units/s along the axis, force limit >= 0.
    bool useMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    float motorSpeed() const { return m_MotorSpeed; }
    void SetMotorSpeed(float unitsPerSecond);
    float maxMotorForce() const { return m_MaxMotorForce; }
    void SetMaxMotorForce(float force);

    // Travel limits along the axis in units from where the joint was made, either order.
    bool useLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    float lowerTranslation() const { return m_Lower; }
    float upperTranslation() const { return m_Upper; }
    void SetLimits(float lower, float upper);
    // Current travel along the axis, units; 0 without a joint.
    float jointTranslation() const;

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB, std::string& error) override;

private:
    friend void RegisterPhysicsTypes();
    float m_Angle = 0;
    bool m_UseMotor = false;
    float m_MotorSpeed = 0;
    float m_MaxMotorForce = 10000;
    bool m_UseLimits = false;
    float m_Lower = 0, m_Upper = 0;
};

}  // namespace lh
