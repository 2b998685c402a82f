/*
 * Welds two bodies at their current relative angle, with an optional angular spring. CreateJoint
 * makes a rigid weld, then the base class calls Refresh, which adds the spring through ApplySpring
 * when the mass stamp differs. The setters change the spring in place, without a remake.
 */
#include "physics/FixedJoint2D.h"

#include <box2d/box2d.h>

#include "physics/PhysicsMath.h"

namespace lh {

void FixedJoint2D::SetFrequency(float hertz) {
    if (!physics::Usable(hertz) || hertz < 0) {
        Refuse("refusing a negative or non-finite frequency");
        return;
    }
    m_Frequency = hertz;
    ApplySpring();
}

void FixedJoint2D::SetDampingRatio(float ratio) {
    if (!physics::Usable(ratio) || ratio < 0) {
        Refuse("refusing a negative or non-finite damping ratio");
        return;
    }
    m_DampingRatio = ratio;
    ApplySpring();
}

void FixedJoint2D::ApplySpring() {
    if (!m_Joint) return;
    float stiffness = 0, damping = 0;
    // The result depends on the bodies' inertia, so it goes stale when a mass changes. At 0 Hz
    // both values stay 0, which Box2D treats as rigid.
    if (m_Frequency > 0)
        b2AngularStiffness(stiffness, damping, m_Frequency, m_DampingRatio, m_Joint->GetBodyA(), m_Joint->GetBodyB());
    auto* weld = static_cast<b2WeldJoint*>(m_Joint);
    weld->SetStiffness(stiffness);
    weld->SetDamping(damping);
    m_SpringStamp = MassStamp();
}

void FixedJoint2D::Refresh() {
    if (MassStamp() != m_SpringStamp) ApplySpring();
}

b2Joint* FixedJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB, std::string&) {
    b2WeldJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = physics::ToB2(anchorA);
    def.localAnchorB = physics::ToB2(anchorB);
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.collideConnected = enableCollision();
    // Drops the former joint's stamp, which could match the same two bodies and make Refresh leave
    // the new joint without its spring.
    m_SpringStamp = 0;
    return world.CreateJoint(&def);
}

}  // namespace lh
