// A level plays the same on every processor only if its arithmetic rounds the same
// everywhere: the game's code and Box2D are built without fused multiply-adds
// (-ffp-contract=off). These run in the x86-64 suite and in the arm64 one
// (scripts/cross-check arm64), where a contracting build gives other bits.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace lh::test {
namespace {

std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Our own code: a*b+c rounds twice. a*a = 1 + 2^-12 + 2^-26, whose float is 1 + 2^-12, so the
// two-rounding result is 0 and a fused one 2^-26. The inputs are volatile so the compiler
// cannot fold the expression away.
TEST(FloatDeterminism, MultiplyAddRoundsTwiceInOurCode) {
    volatile float va = 1.0f + std::ldexp(1.0f, -13);
    volatile float vc = -(1.0f + std::ldexp(1.0f, -12));
    const float a = va, c = vc;
    EXPECT_EQ(a * a + c, 0.0f);
}

// Box2D: a motor-driven two-wheeled body over a bumpy chain for ten seconds (contacts,
// friction, a wheel joint's spring and motor, rotation through sinf/cosf every step). The
// final pose was recorded on x86-64 with Debian's library; an arm64 Box2D built with
// contraction (Debian's arm64 package) ends apart in the third decimal of every figure.
TEST(FloatDeterminism, Box2DDriveEndsOnTheSameBits) {
    b2World world(b2Vec2(0.0f, -9.8f));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    constexpr int kPoints = 40;
    b2Vec2 points[kPoints];
    // Right to left, so the chain's solid side faces up.
    for (int i = 0; i < kPoints; ++i) {
        const float rise = i > 25 ? (i - 25) * 0.4f : 0.0f;
        points[kPoints - 1 - i].Set(-5.0f + i * 1.5f, 0.3f * std::sin(i * 0.9f) + rise);
    }
    b2ChainShape chain;
    chain.CreateChain(points, kPoints, points[0], points[kPoints - 1]);
    ground->CreateFixture(&chain, 0.0f);

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(0.0f, 2.0f);
    b2Body* chassis = world.CreateBody(&bodyDef);
    b2PolygonShape box;
    box.SetAsBox(1.2f, 0.3f);
    chassis->CreateFixture(&box, 1.0f);
    b2CircleShape wheelShape;
    wheelShape.m_radius = 0.4f;
    for (float x : {-0.9f, 0.9f}) {
        bodyDef.position.Set(x, 1.4f);
        b2Body* wheel = world.CreateBody(&bodyDef);
        b2FixtureDef fixture;
        fixture.shape = &wheelShape;
        fixture.density = 1.0f;
        fixture.friction = 0.9f;
        wheel->CreateFixture(&fixture);
        b2WheelJointDef joint;
        joint.Initialize(chassis, wheel, wheel->GetPosition(), b2Vec2(0.0f, 1.0f));
        joint.enableMotor = true;
        joint.motorSpeed = -12.0f;
        joint.maxMotorTorque = 30.0f;
        b2LinearStiffness(joint.stiffness, joint.damping, 4.0f, 0.7f, chassis, wheel);
        world.CreateJoint(&joint);
    }
    for (int i = 0; i < 600; ++i) world.Step(1.0f / 60.0f, 8, 3);

    const b2Vec2 p = chassis->GetPosition();
    EXPECT_EQ(Bits(p.x), Bits(0x1.5db258p+5f)) << p.x;
    EXPECT_EQ(Bits(p.y), Bits(0x1.e36072p+1f)) << p.y;
    EXPECT_EQ(Bits(chassis->GetAngle()), Bits(0x1.800ccap-3f)) << chassis->GetAngle();
}

}  // namespace
}  // namespace lh::test
