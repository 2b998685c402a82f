/*
 * Keeps the motor, spring and axis settings of a wheel joint and hands them to Box2D. The numeric
 * setters refuse bad values, store good ones and pass them on when a joint exists; CreateJoint
 * picks up whatever was set before that. The axis goes in only through the joint definition, so a
 * new angle calls Remake. The spring is kept as frequency and damping ratio and converted using
 * the two bodies, with m_SpringStamp telling Refresh when their masses call for a new conversion.
 */
#include "physics/WheelJoint2D.h"

#include <box2d/box2d.h>

#include "physics/PhysicsMath.h"

namespace lh {

namespace {
// The cast is unchecked; it holds because CreateJoint below makes nothing but wheel joints.
b2WheelJoint* Wheel(b2Joint* j) { return static_cast<b2WheelJoint*>(j); }
}  // namespace

void WheelJoint2D::SetUseMotor(bool use) {
    m_UseMotor = use;
    if (m_Joint) Wheel(m_Joint)->EnableMotor(use);
}

void WheelJoint2D::SetMotorSpeed(float degreesPerSecond) {
    if (!physics::Usable(degreesPerSecond)) {
        Refuse("refusing a non-finite motor speed");
        return;
    }
    m_MotorSpeed = degreesPerSecond;
    // Box2D wants radians: 360 degrees/s goes in as about 6.28, while m_MotorSpeed stays in
    // degrees.
    if (m_Joint) Wheel(m_Joint)->SetMotorSpeed(degreesPerSecond * kDeg2Rad);
}

void WheelJoint2D::SetMaxMotorTorque(float torque) {
    if (!physics::Usable(torque) || torque < 0) {
        Refuse("refusing a negative or non-finite motor torque");
        return;
    }
    m_MaxMotorTorque = torque;
    if (m_Joint) Wheel(m_Joint)->SetMaxMotorTorque(torque);
}

void WheelJoint2D::SetSuspensionFrequency(float hertz) {
    if (!physics::Usable(hertz) || hertz < 0) {
        Refuse("refusing a negative or non-finite suspension frequency");
        return;
    }
    m_Frequency = hertz;
    ApplySpring();
}

void WheelJoint2D::SetSuspensionDampingRatio(float ratio) {
    if (!physics::Usable(ratio) || ratio < 0) {
        Refuse("refusing a negative or non-finite damping ratio");
        return;
    }
    m_DampingRatio = ratio;
    ApplySpring();
}

void WheelJoint2D::SetSuspensionAngle(float degrees) {
    if (!physics::Usable(degrees)) {
        Refuse("refusing a non-finite suspension angle");
        return;
    }
    m_Angle = degrees;
    Remake();
}

void WheelJoint2D::ApplySpring() {
    if (!m_Joint) return;
    float stiffness = 0, damping = 0;
    // At frequency 0 the conversion is skipped and both zeros are applied, which removes the
    // spring from a live joint.
    if (m_Frequency > 0)
        b2LinearStiffness(stiffness, damping, m_Frequency, m_DampingRatio, m_Joint->GetBodyA(), m_Joint->GetBodyB());
    Wheel(m_Joint)->SetStiffness(stiffness);
    Wheel(m_Joint)->SetDamping(damping);
    // Recorded after the conversion, so Refresh leaves the spring alone until the stamp differs
    // again.
    m_SpringStamp = MassStamp();
}

void WheelJoint2D::Refresh() {
    if (MassStamp() != m_SpringStamp) ApplySpring();
}

b2Joint* WheelJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB, std::string&) {
    b2WheelJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = physics::ToB2(anchorA);
    def.localAnchorB = physics::ToB2(anchorB);
    def.localAxisA = physics::ToB2(physics::DirectionFromDegrees(m_Angle));
    def.collideConnected = enableCollision();
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_MotorSpeed * kDeg2Rad;
    def.maxMotorTorque = m_MaxMotorTorque;
    if (m_Frequency > 0) b2LinearStiffness(def.stiffness, def.damping, m_Frequency, m_DampingRatio, a, b);
    m_SpringStamp = 0;  // Refresh records the bodies' masses once the joint exists
    return world.CreateJoint(&def);
}

}  // namespace lh
