// FixedJoint2D: holds the connected body at its pose relative to body A, rigidly or on
// an angular spring.
#pragma once

#include "physics/Joint2D.h"

namespace lh {

class FixedJoint2D final : public Joint2D {
public:
    // Spring frequency in Hz (0: rigid) and damping ratio (0 none, 1 critical); negative
    // or non-finite values are refused.
    float frequency() const { return m_Frequency; }
    void SetFrequency(float hertz);
    float dampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB, std::string& error) override;
    void Refresh() override;

private:
    friend void RegisterPhysicsTypes();
    void ApplySpring();
    float m_Frequency = 0;
    float m_DampingRatio = 0;
    uint64_t m_SpringStamp = 0;
};

}  // namespace lh
