/*
 * Lets two bodies slide along one axis through a Box2D prismatic joint, with an optional motor and
 * limits. Setters store the value and pass it to the live joint if there is one; CreateJoint reads
 * the same members, so values set earlier take effect then.
 */
#include "physics/SliderJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "physics/PhysicsMath.h"

namespace lh {

namespace {
// An unchecked cast, valid because CreateJoint below makes only prismatic joints.
b2PrismaticJoint* Slider(b2Joint* j) { return static_cast<b2PrismaticJoint*>(j); }
}  // namespace

void SliderJoint2D::SetAngle(float degrees) {
    if (!physics::Usable(degrees)) {
        Refuse("refusing a non-finite angle");
        return;
    }
    m_Angle = degrees;
    // Box2D has no call to change the axis of an existing prismatic joint, so a new angle needs a
    // new joint.
    Remake();
}

void SliderJoint2D::SetUseMotor(bool use) {
    m_UseMotor = use;
    if (m_Joint) Slider(m_Joint)->EnableMotor(use);
}

void SliderJoint2D::SetMotorSpeed(float unitsPerSecond) {
    if (!physics::Usable(unitsPerSecond)) {
        Refuse("refusing a non-finite motor speed");
        return;
    }
    m_MotorSpeed = unitsPerSecond;
    if (m_Joint) Slider(m_Joint)->SetMotorSpeed(unitsPerSecond);
}

void SliderJoint2D::SetMaxMotorForce(float force) {
    if (!physics::Usable(force) || force < 0) {
        Refuse("refusing a negative or non-finite motor force");
        return;
    }
    m_MaxMotorForce = force;
    if (m_Joint) Slider(m_Joint)->SetMaxMotorForce(force);
}

void SliderJoint2D::SetUseLimits(bool use) {
    m_UseLimits = use;
    if (m_Joint) Slider(m_Joint)->EnableLimit(use);
}

void SliderJoint2D::SetLimits(float lower, float upper) {
    if (!physics::Usable(lower) || !physics::Usable(upper)) {
        Refuse("refusing non-finite limits");
        return;
    }
    // Box2D requires lower <= upper, so SetLimits(3, -1) stores -1 and 3.
    m_Lower = std::min(lower, upper);
    m_Upper = std::max(lower, upper);
    if (m_Joint) Slider(m_Joint)->SetLimits(m_Lower, m_Upper);
}

float SliderJoint2D::jointTranslation() const { return m_Joint ? Slider(m_Joint)->GetJointTranslation() : 0.0f; }

b2Joint* SliderJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB, std::string&) {
    b2PrismaticJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = physics::ToB2(anchorA);
    def.localAnchorB = physics::ToB2(anchorB);
    def.localAxisA = physics::ToB2(physics::DirectionFromDegrees(m_Angle));
    // Takes the present relative rotation as the one to hold: bodies at 30 and 75 degrees stay 45
    // apart.
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.collideConnected = enableCollision();
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_MotorSpeed;
    def.maxMotorForce = m_MaxMotorForce;
    def.enableLimit = m_UseLimits;
    // Sorted again because registered content fields write m_Lower and m_Upper without SetLimits.
    def.lowerTranslation = std::min(m_Lower, m_Upper);
    def.upperTranslation = std::max(m_Lower, m_Upper);
    return world.CreateJoint(&def);
}

}  // namespace lh
