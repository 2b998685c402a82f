// DistanceJoint2D: keeps the two anchors at a distance, like a rod, or at most that far
// apart, like a rope.
#pragma once

#include "physics/Joint2D.h"

namespace lh {

class DistanceJoint2D final : public Joint2D {
public:
    // The connected anchor is not configured automatically by default (that would put both
    // anchors on one point): it is the connected body's origin unless set.
    DistanceJoint2D() : Joint2D(false) {}

    // Units. With autoConfigureDistance (the default) the distance is taken from the
    // anchors when the joint is made. Negative or non-finite distances are refused.
    float distance() const { return m_Distance; }
    void SetDistance(float distance);
    bool autoConfigureDistance() const { return m_AutoDistance; }
    void SetAutoConfigureDistance(bool automatic);
    // True: only the maximum is kept (a rope); false: the exact distance (a rod).
    bool maxDistanceOnly() const { return m_MaxDistanceOnly; }
    void SetMaxDistanceOnly(bool maxOnly);

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB, std::string& error) override;

private:
    friend void RegisterPhysicsTypes();
    float m_Distance = 1;
    bool m_AutoDistance = true;
    bool m_MaxDistanceOnly = false;
};

}  // namespace lh
