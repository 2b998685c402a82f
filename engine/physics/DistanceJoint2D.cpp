/*
 * Builds a b2DistanceJoint from stored settings. Each setter that accepts its value stores it and
 * calls Remake, so the change takes effect when the base class next calls CreateJoint.
 */
#include "physics/DistanceJoint2D.h"

#include <box2d/box2d.h>

#include "physics/PhysicsMath.h"

namespace lh {

void DistanceJoint2D::SetDistance(float distance) {
    if (!physics::Usable(distance) || distance < 0) {
        Refuse("refusing a negative or non-finite distance");
        return;
    }
    m_Distance = distance;
    // A distance set by hand ends automatic mode; otherwise CreateJoint would overwrite it with
    // the measured one.
    m_AutoDistance = false;
    Remake();
}

void DistanceJoint2D::SetAutoConfigureDistance(bool automatic) {
    m_AutoDistance = automatic;
    Remake();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly) {
    m_MaxDistanceOnly = maxOnly;
    Remake();
}

b2Joint* DistanceJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB,
                                      std::string& error) {
    // Measured in world space where the bodies stand now and kept, so distance() reports it
    // afterwards: anchors at (0, 0) and (3, 4) give 5.
    if (m_AutoDistance)
        m_Distance = b2Distance(a->GetWorldPoint(physics::ToB2(anchorA)), b->GetWorldPoint(physics::ToB2(anchorB)));
    if (!physics::Usable(m_Distance) || m_Distance < 0) {
        error = "the distance is not usable";
        return nullptr;
    }
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = physics::ToB2(anchorA);
    def.localAnchorB = physics::ToB2(anchorB);
    def.length = m_Distance;
    // Box2D keeps lengths at least one linear slop; a rope may go slack down to that.
    def.minLength = m_MaxDistanceOnly ? 0.0f : m_Distance;
    def.maxLength = m_Distance;
    // With no spring only the length range acts: equal ends make a rod, a lower end of 0 a rope.
    def.stiffness = 0;
    def.damping = 0;
    def.collideConnected = enableCollision();
    return world.CreateJoint(&def);
}

}  // namespace lh
