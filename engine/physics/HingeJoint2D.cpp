/*
 * Joins two bodies at a point with a b2RevoluteJoint. The setters keep angles in degrees and,
 * while a joint exists, pass the value on at once in radians, so motor and limits change without a
 * remake. CreateJoint copies the same stored values into a new joint, so settings made earlier are
 * kept.
 */
#include "physics/HingeJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "physics/PhysicsMath.h"

namespace lh {

namespace {
// The cast is unchecked; it holds because CreateJoint below makes only revolute joints.
b2RevoluteJoint* Hinge(b2Joint* j) { return static_cast<b2RevoluteJoint*>(j); }
}  // namespace

void HingeJoint2D::SetUseMotor(bool use) {
    m_UseMotor = use;
    if (m_Joint) Hinge(m_Joint)->EnableMotor(use);
}

void HingeJoint2D::SetMotorSpeed(float degreesPerSecond) {
    if (!physics::Usable(degreesPerSecond)) {
        Refuse("refusing a non-finite motor speed");
        return;
    }
    m_MotorSpeed = degreesPerSecond;
    if (m_Joint) Hinge(m_Joint)->SetMotorSpeed(degreesPerSecond * kDeg2Rad);
}

void HingeJoint2D::SetMaxMotorTorque(float torque) {
    if (!physics::Usable(torque) || torque < 0) {
        Refuse("refusing a negative or non-finite motor torque");
        return;
    }
    m_MaxMotorTorque = torque;
    if (m_Joint) Hinge(m_Joint)->SetMaxMotorTorque(torque);
}

void HingeJoint2D::SetUseLimits(bool use) {
    m_UseLimits = use;
    if (m_Joint) Hinge(m_Joint)->EnableLimit(use);
}

void HingeJoint2D::SetLimits(float lowerDegrees, float upperDegrees) {
    if (!physics::Usable(lowerDegrees) || !physics::Usable(upperDegrees)) {
        Refuse("refusing non-finite limits");
        return;
    }
    // SetLimits(90, -45) stores -45 and 90, which Box2D gets as about -0.785 and 1.571 radians.
    m_LowerAngle = std::min(lowerDegrees, upperDegrees);
    m_UpperAngle = std::max(lowerDegrees, upperDegrees);
    if (m_Joint) Hinge(m_Joint)->SetLimits(m_LowerAngle * kDeg2Rad, m_UpperAngle * kDeg2Rad);
}

float HingeJoint2D::jointAngle() const { return m_Joint ? Hinge(m_Joint)->GetJointAngle() * kRad2Deg : 0.0f; }

b2Joint* HingeJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB, std::string&) {
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = physics::ToB2(anchorA);
    def.localAnchorB = physics::ToB2(anchorB);
    // Makes the present pose angle 0, and limits count from there: if b is 30 degrees ahead of a
    // now, an upper limit of 45 lets it get 75 ahead. A remake moves this zero to the pose at that
    // time.
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.collideConnected = enableCollision();
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_MotorSpeed * kDeg2Rad;
    def.maxMotorTorque = m_MaxMotorTorque;
    def.enableLimit = m_UseLimits;
    // Content may give them in either order; Box2D asserts lower <= upper.
    def.lowerAngle = std::min(m_LowerAngle, m_UpperAngle) * kDeg2Rad;
    def.upperAngle = std::max(m_LowerAngle, m_UpperAngle) * kDeg2Rad;
    return world.CreateJoint(&def);
}

}  // namespace lh
