// Bodies, colliders, joints and queries: forces acting for one step, drag, mass, body
// types, frozen axes, transforms moved by code (also through a parent), colliders
// finding their body, point and ray queries, refusal of non-finite input and degenerate
// shapes, joints and content loading.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/Time.h"
#include "physics/DistanceJoint2D.h"
#include "physics/EdgeCollider2D.h"
#include "physics/FixedJoint2D.h"
#include "physics/HingeJoint2D.h"
#include "physics/PhysicsSystem.h"
#include "physics/PolygonCollider2D.h"
#include "physics/SliderJoint2D.h"
#include "physics/WheelJoint2D.h"
#include "scene/SceneManager.h"
#include "support/DeathTests.h"
#include "support/PhysicsHelpers.h"

namespace lh::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The length of one physics step in seconds. Expected values below are worked out with it, so it
// must match the step the fixture runs.
constexpr float kDt = 0.02f;

// A 1 x 1 box of mass 2 without gravity: forces show as velocity changes.
class FreeBox : public PhysicsTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so the gravity and body settings made here are the ones a
        // test starts with.
        PhysicsTest::SetUp();
        Physics2D::SetGravity({0, 0});
        box = Object("Box", {0, 0});
        rb = Body(box);
        rb->SetMass(2);
        // Without angular drag the turn rate after a step depends on the torque alone, and tests
        // can compare it with a plain formula.
        rb->SetAngularDrag(0);
        Box(box, {1, 1});
    }
    SceneObject* box = nullptr;
    Rigidbody2D* rb = nullptr;
};

TEST_F(FreeBox, AForceActsDuringTheNextStepOnlyAndImpulsesAtOnce) {
    rb->AddForce({10, 0});
    rb->AddForce({10, 0});  // forces of one step add up
    EXPECT_EQ(rb->velocity(), Vec2(0, 0)) << "nothing happens before the step";
    Step();
    // Two forces of 10 on a mass of 2 accelerate by 10, and one step of 0.02 s turns that into
    // 0.2.
    EXPECT_NEAR(rb->velocity().x, 20.0f / 2 * kDt, 1e-6f);
    Step(3);
    EXPECT_NEAR(rb->velocity().x, 0.2f, 1e-6f) << "the force acted once";

    rb->AddForce({0, 4}, ForceMode2D::Impulse);
    // Checked without a step in between: an impulse of 4 on a mass of 2 changes the speed by 2 at
    // once.
    EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-6f);

    // For mass 2 and sides of 1 this is 1/3. A torque of 3 then gives 9 rad/s², or 0.18 rad/s
    // after one step, about 10.3 degrees per second.
    float inertia = 2.0f * (1 + 1) / 12;  // a box's m (w² + h²) / 12
    rb->AddTorque(3);
    Step();
    EXPECT_NEAR(rb->angularVelocity(), 3 / inertia * kDt * kRad2Deg, 1e-3f);
}

// Adds its force and torque every physics step, from FixedUpdate, as floating bodies do.
class SteadyPush final : public Behaviour {
public:
    // Has to be set together with force before the first step, since FixedUpdate uses both
    // unchecked.
    Rigidbody2D* body = nullptr;
    // A function and not a fixed value, so that the force can depend on the body's velocity at the
    // time of each step.
    std::function<Vec2()> force;
    float torque = 0;
    void FixedUpdate() override {
        body->AddForce(force());
        body->AddTorque(torque);
    }
};

TEST_F(FreeBox, ForcesAndTorquesAddedEachFixedUpdateActInThatSameStep) {
    // Weight held up by a force computed from the body's own velocity each step: the body
    // floats still, which it does only if each step's force acts in that step.
    Physics2D::SetGravity({0, -9.81f});
    auto* push = box->AddComponent<SteadyPush>();
    push->body = rb;
    // The first part cancels the weight, 2 * 9.81 = 19.62 upwards. The second brakes in proportion
    // to the speed and pulls remaining motion towards zero.
    push->force = [this] { return Vec2{0, rb->mass() * 9.81f} - rb->velocity() * (rb->mass() * 0.5f); };
    push->torque = 0.5f;
    Step(50);
    // If the first force came one step late, the body would already fall at about 0.2 and would
    // have sunk by the end.
    EXPECT_NEAR(rb->velocity().y, 0, 1e-4);
    EXPECT_NEAR(box->transform()->position().y, 0, 1e-3);
    float inertia = 2.0f * (1 + 1) / 12;
    // A torque of 0.5 on an inertia of 1/3 gives 1.5 rad/s² for one second, about 86 degrees per
    // second. A lost step would miss by about 1.7, far outside the tolerance.
    EXPECT_NEAR(rb->angularVelocity(), 50 * 0.5f / inertia * kDt * kRad2Deg, 0.05f)
        << "the torque of every step adds up";
}

TEST_F(FreeBox, DragDividesTheVelocityByOnePlusDtTimesDragEachStep) {
    rb->SetVelocity({10, 0});
    rb->SetAngularVelocity(90);
    rb->SetDrag(5);
    rb->SetAngularDrag(2);
    Step();
    // The divisor is 1 + 0.02 * 5 = 1.1, so 10 becomes about 9.09. For the turn it is 1.04, so 90
    // becomes about 86.5.
    EXPECT_NEAR(rb->velocity().x, 10 / (1 + kDt * 5), 1e-4f);
    EXPECT_NEAR(rb->angularVelocity(), 90 / (1 + kDt * 2), 1e-3f);
}

TEST_F(FreeBox, AnExplicitMassOverridesDensityAndKeepsTheCentreOfMass) {
    box->GetComponent<BoxCollider2D>()->SetOffset({1, 0});
    // If this trigger counted, the mass would double and the centre would move from x 1 to -1.
    Box(box, {1, 1}, true)->SetOffset({-3, 0});  // triggers weigh nothing
    // Zero takes back the explicit mass of 2, so the mass comes from density times area again,
    // here 1 for a box of 1 x 1.
    rb->SetMass(0);
    Step();
    EXPECT_NEAR(rb->mass(), 1.0f, 1e-6f);
    Vec2 centre = rb->worldCenterOfMass();
    EXPECT_NEAR(centre.x, 1.0f, 1e-6f);
    rb->SetMass(5);
    EXPECT_NEAR(rb->mass(), 5.0f, 1e-6f);
    // Setting a mass must not shift the centre to the body's origin, so it is compared exactly
    // with the value from before.
    EXPECT_EQ(rb->worldCenterOfMass(), centre);
    // Fetches the first box collider, the solid one from the set-up. At density 3 and area 1 the
    // mass becomes 3 once the explicit value is taken back.
    box->GetComponent<BoxCollider2D>()->SetDensity(3);
    rb->SetMass(0);
    Step();
    EXPECT_NEAR(rb->mass(), 3.0f, 1e-6f);
}

TEST_F(FreeBox, MovePositionArrivesInOneStepAndGivesTheVelocityBack) {
    rb->SetVelocity({0, 1});
    Step();
    // Moving one unit sideways in 0.02 s takes about 50 units per second. That speed serves this
    // one step only, and the earlier velocity of (0, 1) must be back afterwards.
    rb->MovePosition({1, -0.5f});
    Step();
    EXPECT_NEAR(rb->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->position().y, -0.5f, 1e-4f);
    EXPECT_NEAR(box->transform()->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
}

// A small fast body against a thin wall: it tunnels through unless it is continuous.
TEST_F(PhysicsTest, OnlyContinuousBodiesStopAtThinWallsAtHighSpeed) {
    for (bool continuous : {false, true}) {
        // Starts each round in an empty world and sets gravity again, so that the bullet flies
        // level in both.
        World::Reset();
        Physics2D::SetGravity({0, 0});
        Box(Object("Wall", {0, 0}), {0.1f, 4});
        SceneObject* bullet = Object("Bullet", {-3, 0});
        Rigidbody2D* rb = Body(bullet);
        Circle(bullet, 0.05f);
        rb->SetContinuous(continuous);
        // At this speed one step carries the bullet far beyond the wall's thickness of 0.1, so
        // checking positions at the ends of steps alone can miss the wall.
        rb->SetVelocity({150, 0});
        Step(5);
        EXPECT_EQ(bullet->transform()->position().x < 0, continuous) << (continuous ? "continuous" : "discrete");
    }
}

TEST_F(PhysicsTest, BodyTypesSwitchAtRunTime) {
    SceneObject* o = Object("Box", {0, 10});
    Rigidbody2D* rb = Body(o);
    Box(o, {1, 1});
    Step(10);
    Vec2 falling = rb->velocity();
    ASSERT_LT(falling.y, -1.0f);

    // The switch keeps the velocity gained so far, which then stays constant because gravity no
    // longer acts.
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    Step(10);
    EXPECT_NEAR(rb->velocity().y, falling.y, 1e-5f) << "a kinematic body ignores gravity";
    rb->SetBodyType(RigidbodyType2D::Static);
    float y = o->transform()->position().y;
    Step(10);
    // A static body reports no velocity, and the exact comparison of y below shows that it does
    // not drift either.
    EXPECT_EQ(rb->velocity(), Vec2(0, 0));
    EXPECT_EQ(o->transform()->position().y, y);
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    Step(10);
    // Starting from rest, ten steps of gravity give a drop of about 0.2, so 0.1 is passed clearly.
    EXPECT_LT(o->transform()->position().y, y - 0.1f);
}

struct FreezeCase {
    const char* name;
    bool x, y, rotation;
    // What must still move, in the same order as the frozen flags. In each row of the table these
    // are the exact opposite of the three flags.
    bool movesX, movesY, turns;
};

class Freeze : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Freeze, FrozenAxesHoldUnderForcesGravityAndContacts) {
    const FreezeCase& c = GetParam();
    SceneObject* o = Object("Box", {0, 5});
    Rigidbody2D* rb = Body(o);
    Box(o, {1, 1});
    rb->SetFreezeX(c.x);
    rb->SetFreezeY(c.y);
    rb->SetFreezeRotation(c.rotation);
    // Set 0.3 higher than the box, so that its hit pushes and also turns it. Contacts are thus
    // tested along with forces and gravity.
    SceneObject* pusher = Object("Pusher", {-2, 5.3f});
    Body(pusher, RigidbodyType2D::Dynamic, 0)->SetVelocity({8, 0});
    Box(pusher, {1, 1});
    for (int i = 0; i < 30; ++i) {
        // Forces and torques last for one step, so they are added again in each round.
        rb->AddForce({20, 0});
        rb->AddTorque(5);
        Step();
    }
    Vec3 p = o->transform()->position();
    // The small thresholds, 0.05 units and 1 degree, let a frozen axis give slightly under contact
    // without being taken for motion.
    EXPECT_EQ(std::fabs(p.x) > 0.05f, c.movesX) << p.x;
    EXPECT_EQ(std::fabs(p.y - 5) > 0.05f, c.movesY) << p.y;
    EXPECT_EQ(std::fabs(o->transform()->rotation()) > 1.0f, c.turns) << o->transform()->rotation();
}

INSTANTIATE_TEST_SUITE_P(Axes, Freeze,
                         ::testing::Values(FreezeCase{"None", false, false, false, true, true, true},
                                           FreezeCase{"X", true, false, false, false, true, true},
                                           FreezeCase{"Y", false, true, false, true, false, true},
                                           FreezeCase{"XY", true, true, false, false, false, true},
                                           FreezeCase{"Rotation", false, false, true, true, true, false},
                                           FreezeCase{"All", true, true, true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BodiesFollowTransformsMovedByCodeAlsoThroughAMovingParent) {
    SceneObject* platform = Object("Platform", {0, 0});
    Body(platform, RigidbodyType2D::Kinematic);
    Box(platform, {4, 0.5f});
    SceneObject* rider = Object("Rider", {0, 2}, platform);
    Rigidbody2D* riderBody = Body(rider);
    Box(rider, {0.5f, 0.5f});
    // The floater hangs under a parent without a body, so that parent can move it only through the
    // transform.
    SceneObject* floater = Object("Floater", {0, 6}, world().CreateObject("Holder"));
    Body(floater, RigidbodyType2D::Dynamic, 0);
    Circle(floater, 0.25f);
    Step(40);  // the rider lands on the platform
    Vec2 riderStart = rider->transform()->position().xy();

    for (int i = 0; i < 30; ++i) {
        // Thirty rounds of 0.1 and 0.05 add up to 3 and 1.5, and the parent's -0.2 adds up to -6.
        // The checks after the loop expect these sums.
        platform->transform()->Translate({0.1f, 0.05f, 0});
        floater->parent()->transform()->Translate({-0.2f, 0, 0});
        Step();
    }
    Vec2 riderNow = rider->transform()->position().xy();
    EXPECT_NEAR(riderNow.x - riderStart.x, 3.0f, 0.05f)
        << "the dynamic body under the moving kinematic parent rides along";
    EXPECT_NEAR(riderNow.y - riderStart.y, 1.5f, 0.1f);
    // Body and transform must tell the same position after being moved from both ends: by code
    // through the parent and by the simulation.
    EXPECT_NEAR(riderBody->position().x, riderNow.x, 1e-5f);
    EXPECT_NEAR(floater->transform()->position().x, -6.0f, 1e-4f);
    EXPECT_NEAR(platform->GetComponent<Rigidbody2D>()->position().x, 3.0f, 1e-4f);
}

// The step writes a falling body's pose to its transform; what hangs below it and what it
// hangs from may change between steps, and the write must take them in from then on.
TEST_F(PhysicsTest, AFallingBodysWriteTakesInChildrenAndParentsGainedOrLostBetweenSteps) {
    SceneObject* ball = Object("Ball", {0, 10});
    Rigidbody2D* rb = Body(ball);
    Circle(ball, 0.5f);
    Step(5);
    // Compares the transform with the body's own pose. It is called again after each change in the
    // hierarchy, and the trace names the stage that failed.
    auto expectWritten = [&](const char* when) {
        SCOPED_TRACE(when);
        Vec2 p = rb->position();
        EXPECT_NEAR(ball->transform()->position().x, p.x, 1e-5f);
        EXPECT_NEAR(ball->transform()->position().y, p.y, 1e-5f);
        EXPECT_NEAR(ball->transform()->rotation(), rb->rotation(), 1e-3f);
    };
    expectWritten("alone");

    const float top = ball->transform()->position().y;
    SceneObject* badge = Object("Badge", {1, top}, ball);
    // The child appeared after the ball had already been written for five steps, so anything
    // remembered about a ball without children has to be renewed.
    Step(3);
    ASSERT_LT(ball->transform()->position().y, top - 0.05f);
    expectWritten("with a child");
    EXPECT_NEAR(badge->transform()->position().x, ball->transform()->position().x + 1, 1e-5f);
    EXPECT_NEAR(badge->transform()->position().y, ball->transform()->position().y, 1e-5f) << "the child falls with it";

    SceneObject* holder = Object("Holder", {5, 5});
    holder->transform()->SetRotation(30);
    holder->transform()->SetLocalScale({2, 2, 1});
    // The badge goes and a parent comes between the same two steps, so both changes must be
    // noticed at once.
    world().DestroyImmediate(badge);
    ball->transform()->SetParent(holder->transform());
    Step(3);
    expectWritten("under a turned, scaled parent");
    // Under a parent turned by 30 degrees and scaled by 2, the local position differs from the
    // world position. The write has to convert it, and this is the value it must reach.
    Vec2 local = holder->transform()->InverseTransformPoint(rb->position());
    EXPECT_NEAR(ball->transform()->localPosition().x, local.x, 1e-5f);
    EXPECT_NEAR(ball->transform()->localPosition().y, local.y, 1e-5f);

    ball->transform()->SetParent(nullptr);
    Step(3);
    expectWritten("alone again");
    // Without a parent local and world position are the same thing, so they are compared exactly.
    EXPECT_EQ(ball->transform()->localPosition().xy(), rb->position());
}

TEST_F(PhysicsTest, CollidersAttachToTheNearestBodyAndReattachWhenBodiesOrParentsChange) {
    SceneObject* cart = Object("Cart", {0, 0});
    SceneObject* part = Object("Part", {1, 0}, cart);
    BoxCollider2D* collider = Box(part, {1, 1});
    SceneObject* other = Object("Other", {10, 0});
    Rigidbody2D* otherBody = Body(other, RigidbodyType2D::Kinematic);
    PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
    Step();
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    EXPECT_EQ(physics->box2dBodyCount(), 2) << "the collider's own static body and Other's";

    // The cart gains a body after its part's collider already exists, so the collider has to move
    // over from its own static body.
    Rigidbody2D* cartBody = Body(cart, RigidbodyType2D::Kinematic);
    Step();
    EXPECT_EQ(collider->attachedRigidbody(), cartBody);
    // Still two: the cart's body has come and the static one made for the collider has gone.
    EXPECT_EQ(physics->box2dBodyCount(), 2);
    cartBody->SetVelocity({1, 0});
    Step(50);
    // One second at 1 unit per second plus the part's offset of 1 puts the centre at x 2.
    EXPECT_NEAR(collider->bounds().Center().x, 2.0f, 1e-3f) << "it moves with the cart, offset by its local pose";

    // The nearest body above is now Other's, so the collider has to change bodies although neither
    // of the two was altered.
    part->transform()->SetParent(other->transform());
    Step();
    EXPECT_EQ(collider->attachedRigidbody(), otherBody);
    world().DestroyImmediate(otherBody);
    Step();
    // With the body component gone the collider must not keep a pointer to it. It falls back to
    // being static on its own and can still be found where it stands.
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    EXPECT_TRUE(collider->hasShape());
    EXPECT_TRUE(collider->OverlapPoint(part->transform()->position().xy()));
}

TEST_F(PhysicsTest, CollidersFollowTheirObjectsScale) {
    SceneObject* o = Object("Scaled", {0, 0});
    CircleCollider2D* circle = Circle(o, 0.5f);
    o->transform()->SetLocalScale({2, 3, 1});
    // A circle cannot become an ellipse, so radius 0.5 takes the scale 3 and spans 3 units.
    EXPECT_NEAR(circle->bounds().w, 3.0f, 1e-5f) << "a circle follows the larger axis";
    SceneObject* child = Object("Child", {0, 0}, o);
    child->transform()->SetLocalPosition({1, 0, 0});
    BoxCollider2D* box = Box(child, {1, 1});
    EXPECT_NEAR(box->bounds().w, 2.0f, 1e-5f);
    EXPECT_NEAR(box->bounds().h, 3.0f, 1e-5f);
    // The child's local offset of 1 is stretched by the parent's x scale of 2; its size follows
    // the same scale, 2 wide and 3 high.
    EXPECT_NEAR(box->bounds().Center().x, 2.0f, 1e-5f);
}

// A collider whose object is scaled to nothing on both axes (a hidden button) is out of
// the world without an error, and back with its shape once the object grows again.
TEST_F(PhysicsTest, ACollapsedObjectHasNoShapeUntilItGrows) {
    SceneObject* o = Object("Button", {0, 0});
    o->transform()->SetLocalScale({0, 0, 0});
    BoxCollider2D* box = Box(o, {1, 1});
    // A child of the button, so it collapses through its parent's scale and not through one of its
    // own.
    CircleCollider2D* circle = Circle(Object("Knob", {0, 0}, o), 0.5f);
    Step(2);
    EXPECT_FALSE(box->hasShape());
    EXPECT_FALSE(circle->hasShape());
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
    o->transform()->SetLocalScale({1, 1, 1});
    Step(1);
    EXPECT_TRUE(box->hasShape());
    // Button and knob both lie over the origin, so 2 means that both shapes came back from the
    // parent's change alone.
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 2u);
    o->transform()->SetLocalScale({0, 0, 0});
    Step(1);
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty()) << "shrunk away, it keeps no last shape";
    // Scale zero on both axes counts as hidden and stays silent, unlike zero on a single axis,
    // which is logged as an error.
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
}

TEST_F(PhysicsTest, PointAndRayQueriesSeeTriggersStaticCollidersAndUnsteppedMoves) {
    SceneObject* solid = Object("Solid", {0, 0});
    BoxCollider2D* solidBox = Box(solid, {1, 1});
    SceneObject* trigger = Object("Trigger", {0.2f, 0});
    CircleCollider2D* triggerCircle = Circle(trigger, 0.5f, true);
    SceneObject* off = Object("Off", {0, 0});
    // Covers the queried point but is switched off, so it must be missing from the results.
    Box(off, {1, 1})->SetEnabled(false);
    SceneObject* ui = Object("UI", {0, 0});
    ui->SetLayer(5);
    BoxCollider2D* uiBox = Box(ui, {1, 1});
    SceneObject* line = Object("Line", {0, 0});
    // Runs right through the origin, but a line has no inside, so a point query must not find it.
    line->AddComponent<EdgeCollider2D>()->SetPoints({{1, 1}, {-1, -1}});

    // The comparison includes the order, which here is the order in which the colliders were made.
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}), (std::vector<Collider2D*>{solidBox, triggerCircle, uiBox}));
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, 1u << 5), (std::vector<Collider2D*>{uiBox}));
    // The solid box ends at x 0.5 while the circle round 0.2 reaches 0.7, so only the trigger is
    // left at 0.6.
    EXPECT_EQ(Physics2D::OverlapPoint({0.6f, 0}), triggerCircle);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);

    Time::SetTimeScale(0);  // no steps: the queries sync on their own
    ui->transform()->SetPosition({5, 5, 0});
    RunFrames(2);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), uiBox);

    RaycastHit2D hit = Physics2D::Raycast({-5, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, solidBox);
    // From x -5 to the box's left side at -0.5 is 4.5. The normal there points back towards the
    // start of the ray.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    // The same ray cut to a length of 4 ends before the box and must find nothing.
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 4.0f));
    // The mask lets through only layer 5, whose box has moved away. The two colliders still
    // standing on this line must be skipped.
    EXPECT_EQ(Physics2D::Raycast({0.2f, -5}, {0, 1}, kInf, 1u << 5).collider, nullptr);
    EXPECT_EQ(Physics2D::Raycast({5, -5}, {0, 1}, kInf, 1u << 5).collider, uiBox);
}

// Every refused input leaves one log line and the last good state.
struct RefusalCase {
    const char* name;
    std::function<void(Rigidbody2D*, BoxCollider2D*)> act;
};

class Refusal : public PhysicsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, LogsOneLineAndKeepsTheLastGoodState) {
    SceneObject* o = Object("Box", {0, 5});
    Rigidbody2D* rb = Body(o);
    BoxCollider2D* box = Box(o, {1, 1});
    // Not zero, so a refusal that reset the velocity instead of keeping it would be noticed.
    rb->SetVelocity({1, 2});
    Step(2);
    Vec2 velocity = rb->velocity();
    // Taken directly before the refused call and compared before another step runs, so the one
    // line must come from the call itself.
    int errors = CountLogged(LogKind::Error);

    GetParam().act(rb, box);

    EXPECT_EQ(CountLogged(LogKind::Error), errors + 1);
    EXPECT_EQ(rb->velocity(), velocity);
    EXPECT_EQ(box->size(), Vec2(1, 1));
    EXPECT_NEAR(rb->mass(), 1.0f, 1e-6f);
    EXPECT_EQ(Physics2D::gravity(), Vec2(0, -9.81f));
    // The steps afterwards show that no bad value was stored only to do its damage in the
    // simulation later.
    Step(5);
    Vec3 p = o->transform()->position();
    EXPECT_TRUE(Mathf::IsFinite(p));
    EXPECT_TRUE(Mathf::IsFinite(rb->velocity()));
    EXPECT_TRUE(box->hasShape());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Refusal,
    ::testing::Values(RefusalCase{"NaNVelocity",
                                  [](Rigidbody2D* rb, BoxCollider2D*) {
                                      rb->SetVelocity({kNaN, 0});
                                  }},
                      RefusalCase{"InfiniteForce",
                                  [](Rigidbody2D* rb, BoxCollider2D*) {
                                      rb->AddForce({kInf, 0});
                                  }},
                      RefusalCase{"NaNImpulse",
                                  [](Rigidbody2D* rb, BoxCollider2D*) {
                                      rb->AddForce({0, kNaN}, ForceMode2D::Impulse);
                                  }},
                      RefusalCase{"OverflowingForce",
                                  [](Rigidbody2D* rb, BoxCollider2D*) {
                                      // A finite float, since the largest is about 3.4e38, so a
                                      // check of the components for NaN and infinity alone would
                                      // let it through.
                                      rb->AddForce({1e38f, 0});
                                  }},
                      RefusalCase{"NaNTorque", [](Rigidbody2D* rb, BoxCollider2D*) { rb->AddTorque(kNaN); }},
                      RefusalCase{"NaNAngularVelocity",
                                  [](Rigidbody2D* rb, BoxCollider2D*) { rb->SetAngularVelocity(kInf); }},
                      RefusalCase{"NaNMovePosition",
                                  [](Rigidbody2D* rb, BoxCollider2D*) {
                                      rb->MovePosition({kNaN, 1});
                                  }},
                      RefusalCase{"NegativeMass", [](Rigidbody2D* rb, BoxCollider2D*) { rb->SetMass(-1); }},
                      RefusalCase{"NaNGravity",
                                  [](Rigidbody2D*, BoxCollider2D*) {
                                      Physics2D::SetGravity({0, kNaN});
                                  }},
                      RefusalCase{"ZeroBoxSize",
                                  [](Rigidbody2D*, BoxCollider2D* b) {
                                      b->SetSize({0, 1});
                                  }},
                      RefusalCase{"NaNOffset",
                                  [](Rigidbody2D*, BoxCollider2D* b) {
                                      b->SetOffset({kNaN, 0});
                                  }},
                      RefusalCase{"NaNRay",
                                  [](Rigidbody2D*, BoxCollider2D*) {
                                      Physics2D::Raycast({kNaN, 0}, {1, 0});
                                  }},
                      RefusalCase{"ZeroRayDirection",
                                  [](Rigidbody2D*, BoxCollider2D*) {
                                      // Without a length there is no direction to follow, so this
                                      // must be refused although both components are finite.
                                      Physics2D::Raycast({0, 0}, {0, 0});
                                  }},
                      RefusalCase{"NaNTransform",
                                  [](Rigidbody2D* rb, BoxCollider2D*) {
                                      // The bad value comes in through the transform and not
                                      // through the body, so that way needs a guard too.
                                      rb->transform()->SetPosition({kNaN, 0, 0});
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShapeCase {
    const char* name;
    std::function<Collider2D*(SceneObject*)> make;  // returns the collider (shape set through its setter)
    bool refusedBySetter;  // else the shape builds from unchecked fields and fails there
};

class DegenerateShape : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(DegenerateShape, IsNeverHandedToBox2D) {
    SceneObject* o = Object("Shape", {0, 0});
    Body(o);
    int errors = CountLogged(LogKind::Error);
    // The error is logged either in here, by the setter, or when the shape is built during the
    // steps. The total below must be one for both ways.
    Collider2D* c = GetParam().make(o);
    Step(5);
    EXPECT_EQ(CountLogged(LogKind::Error), errors + 1) << "one line, not one per step";
    // The setter rows keep a usable default shape, while the scale rows end without any shape.
    EXPECT_EQ(c->hasShape(), GetParam().refusedBySetter) << "a refused setter keeps the default shape";
}

INSTANTIATE_TEST_SUITE_P(Shapes, DegenerateShape,
                         ::testing::Values(ShapeCase{"NegativeCircle",
                                                     [](SceneObject* o) -> Collider2D* {
                                                         auto* c = o->AddComponent<CircleCollider2D>();
                                                         c->SetRadius(-1);
                                                         return c;
                                                     },
                                                     true},
                                           ShapeCase{"TwoPointPolygon",
                                                     [](SceneObject* o) -> Collider2D* {
                                                         auto* p = o->AddComponent<PolygonCollider2D>();
                                                         p->SetPoints({{0, 0}, {1, 0}});
                                                         return p;
                                                     },
                                                     true},
                                           ShapeCase{"CollinearPolygon",
                                                     [](SceneObject* o) -> Collider2D* {
                                                         auto* p = o->AddComponent<PolygonCollider2D>();
                                                         // Four different points on one line enclose no area,
                                                         // so counting the points is not enough to refuse
                                                         // them.
                                                         p->SetPoints({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
                                                         return p;
                                                     },
                                                     true},
                                           ShapeCase{"CrossingPolygon",
                                                     [](SceneObject* o) -> Collider2D* {
                                                         auto* p = o->AddComponent<PolygonCollider2D>();
                                                         // The order matters: the edges from (0, 0) to (1, 1)
                                                         // and from (1, 0) to (0, 1) cross in the middle. The
                                                         // same corners in another order make a valid square.
                                                         p->SetPoints({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
                                                         return p;
                                                     },
                                                     true},
                                           ShapeCase{"OnePointEdge",
                                                     [](SceneObject* o) -> Collider2D* {
                                                         auto* e = o->AddComponent<EdgeCollider2D>();
                                                         // The points differ, but 0.001 apart they are too
                                                         // close to make a segment and count as one.
                                                         e->SetPoints({{0, 0}, {0.001f, 0}});
                                                         return e;
                                                     },
                                                     true},
                                           ShapeCase{"ZeroScale",
                                                     [](SceneObject* o) -> Collider2D* {
                                                         // Only the width is lost, so this is not the silent
                                                         // case of an object shrunk on both axes. It is an
                                                         // error, logged once.
                                                         o->transform()->SetLocalScale({0, 1, 1});
                                                         return o->AddComponent<BoxCollider2D>();
                                                     },
                                                     false},
                                           ShapeCase{"ZeroHeightScale",
                                                     [](SceneObject* o) -> Collider2D* {
                                                         o->transform()->SetLocalScale({1, 0, 1});
                                                         return o->AddComponent<BoxCollider2D>();
                                                     },
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ConcaveAndLongOutlinesAreSplitIntoConvexPieces) {
    SceneObject* l = Object("L", {0, 0});
    auto* shape = l->AddComponent<PolygonCollider2D>();
    // The inner corner at (1, 1) makes the outline concave. The point (2, 2) lies in the notch,
    // where a plain convex hull would wrongly reach.
    shape->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
    SceneObject* round = Object("Round", {10, 0});
    auto* circle = round->AddComponent<PolygonCollider2D>();
    std::vector<Vec2> ring;
    // Twenty points 18 degrees apart close a full turn. Box2D's polygons normally hold up to 8
    // corners, so even this convex outline has to be split.
    for (int i = 0; i < 20; ++i) ring.push_back(Rotate({1, 0}, i * 18.0f));
    circle->SetPoints(ring);
    for (auto [point, inside] : {std::pair{Vec2{2.5f, 0.5f}, true}, {Vec2{0.5f, 2.5f}, true}, {Vec2{2, 2}, false}})
        EXPECT_EQ(shape->OverlapPoint(point), inside) << point.x << ", " << point.y;
    EXPECT_TRUE(circle->OverlapPoint({10.9f, 0}));
    EXPECT_TRUE(circle->OverlapPoint({10, -0.9f}));
    // The point is about 1.13 from the centre, outside the ring although each coordinate alone is
    // below the radius.
    EXPECT_FALSE(circle->OverlapPoint({10.8f, 0.8f}));
}

// A star's wobble turns its circle trigger every frame: that must not wake what rests under
// it, while a circle off its object's centre does swing round with the turn.
TEST_F(PhysicsTest, ACircleTurnedOnItsCentreMovesNothingAndAnOffsetOneSwingsRound) {
    Box(Object("Floor", {0, -0.5f}), {20, 1});
    SceneObject* crate = Object("Crate", {0, 0.5f});
    Rigidbody2D* crateBody = Body(crate);
    Box(crate, {1, 1});
    SceneObject* star = Object("Star", {0, 0.5f});
    Circle(star, 1.5f, true);
    Record(star);
    SceneObject* arm = Object("Arm", {6, 0.5f});
    CircleCollider2D* knob = Circle(arm, 0.4f, true);
    // Puts the knob at x 8, two units from the object's centre, so turning the arm moves it while
    // turning the star leaves its circle in place.
    knob->SetOffset({2, 0});
    Step(150);
    ASSERT_TRUE(crateBody->IsSleeping());
    const int staysBefore = Count("Star", "T=", "Crate");
    for (int i = 1; i <= 30; ++i) {
        // Angles jump about between -20 and 19, starting with -13 and -6. No two neighbouring
        // steps share an angle, so the transform changes in each one.
        star->transform()->SetRotation(static_cast<float>(i * 7 % 40) - 20);
        Step();
    }
    EXPECT_TRUE(crateBody->IsSleeping()) << "the turn woke the crate";
    // The crate sleeps throughout, yet each of the 30 steps must add one stay.
    EXPECT_EQ(Count("Star", "T=", "Crate"), staysBefore + 30) << "the trigger still reports every step";
    // The star's circle reaches up to y 2 and the crate only to 1, so the circle alone is found
    // here, still at its full size.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1.9f}), star->GetComponent<CircleCollider2D>());

    EXPECT_TRUE(knob->OverlapPoint({8, 0.5f}));
    arm->transform()->SetRotation(180);
    Step();
    EXPECT_FALSE(knob->OverlapPoint({8, 0.5f}));
    // Half a turn about x 6 carries the knob from 8 to 4.
    EXPECT_TRUE(knob->OverlapPoint({4, 0.5f})) << "the offset circle swung to the other side";
}

// The sync visits only transforms noted as moved since the last step: colliders carried by
// a moving ancestor, moved and then re-parented, switched off while carried, made under a
// parent that moved the same frame, or destroyed after a move all end up where they should,
// and a layer change alone is noted too.
TEST_F(PhysicsTest, CollidersCarriedReparentedOrDestroyedAfterAMoveAreSyncedFromTheNotedMoves) {
    Box(Object("Floor", {0, -10.5f}), {40, 1});
    SceneObject* rig = Object("Rig", {0, 0});
    // The shelf is two levels below the rig, with Hand between them, so a move of the rig has to
    // reach colliders deeper than direct children.
    SceneObject* shelf = Object("Shelf", {0, 2}, Object("Hand", {0, 0}, rig));
    Box(shelf, {2, 0.2f});
    SceneObject* crate = Object("Crate", {0, 2.6f});
    Rigidbody2D* crateBody = Body(crate);
    crateBody->SetSleepingAllowed(false);  // a sleeping one would stay put on a static shelf moved away
    Box(crate, {1, 1});
    SceneObject* pad = Object("Pad", {5, 0}, rig);
    BoxCollider2D* padBox = Box(pad, {1, 1});
    SceneObject* other = Object("Other", {20, 0});
    Step(60);
    // The shelf's top is at 2.1 and half the crate adds 0.5. Resting here first makes the later
    // fall a proof that the shelf has moved.
    ASSERT_NEAR(crate->transform()->position().y, 2.6f, 0.05f) << "the crate rests on the shelf";

    // Carried: the rig moves as an animation would, the step itself (no query) must see it.
    rig->transform()->SetPosition({10, 0, 0});
    Step(60);
    EXPECT_LT(crate->transform()->position().y, 0.0f) << "the shelf slid away under the crate";
    // The crate must drop straight down; a shelf moved by code may not drag it along.
    EXPECT_NEAR(crateBody->position().x, 0.0f, 0.05f);

    // Moved, then re-parented in the same frame without keeping the world pose.
    rig->transform()->SetPosition({12, 0, 0});
    // Keeps the local position (5, 0), so the pad belongs at 20 + 5 = 25 and no longer at 12 + 5 =
    // 17. Noting only the rig's move would leave it at the old place.
    pad->transform()->SetParent(other->transform(), false);
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({25, 0}), padBox);
    EXPECT_EQ(Physics2D::OverlapPoint({17, 0}), nullptr);

    // Switched off while its parent moves, then on again.
    pad->SetActive(false);
    // Moved while the pad is inactive, so nothing may appear at 35 yet, but the move must not be
    // lost for when it is switched on again.
    other->transform()->SetPosition({30, 0, 0});
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({35, 0}), nullptr);
    pad->SetActive(true);
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({35, 0}), padBox);

    // Made under a parent that moved earlier in the same frame.
    other->transform()->SetPosition({-20, 0, 0});
    // Made at world position (-18, 3) after the parent's move, so the new collider has to start
    // from the parent's new place. The pad, an older child, lands at -15.
    CircleCollider2D* late = Circle(Object("Late", {-18, 3}, other), 0.5f);
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({-18, 3}), late);
    EXPECT_EQ(Physics2D::OverlapPoint({-15, 0}), padBox);

    // Moved and destroyed before the next step: nothing refers to it any more.
    other->transform()->SetPosition({-30, 0, 0});
    // One is destroyed at once and the other through Destroy, so a noted move may refer to an
    // object already gone or to one about to go.
    world().DestroyImmediate(late->gameObject());
    world().Destroy(pad);
    Step(2);
    EXPECT_EQ(Physics2D::OverlapPoint({-28, 3}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-25, 0}), nullptr);
    // Moves the former parent once more, which must not touch anything left from the two destroyed
    // children.
    other->transform()->SetPosition({-40, 0, 0});
    Step();

    // A layer change alone, nothing moved.
    shelf->SetLayer(5);
    Step();
    // The shelf now stands at x 12 under the rig. It must be found on layer 5 and, in the next
    // check, no longer on layer 0.
    EXPECT_EQ(Physics2D::OverlapPointAll({12, 2}, 1u << 5).size(), 1u);
    EXPECT_TRUE(Physics2D::OverlapPointAll({12, 2}, 1u).empty());
}

// A shape split into convex pieces is one collider: a point on the corner the pieces share
// (inside each of them) finds it once.
TEST_F(PhysicsTest, APointOverSeveralPiecesOfOneColliderFindsItOnce) {
    SceneObject* l = Object("L", {0, 0});
    auto* shape = l->AddComponent<PolygonCollider2D>();
    shape->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
    SceneObject* under = Object("Under", {1, 1});
    BoxCollider2D* box = Box(under, {1, 1});
    Step();
    // Asked twice, because the first query may leave nothing behind that makes the second one skip
    // or repeat a collider.
    for (int query = 0; query < 2; ++query)
        EXPECT_EQ(Physics2D::OverlapPointAll({1, 1}), (std::vector<Collider2D*>{shape, box})) << "query " << query;
}

// Body A is a static anchor at the origin; B starts below it moving sideways.
struct JointCase {
    const char* name;
    // Adds the joint to A and connects it to B. It runs when B is already in place, so positions
    // at that moment are the ones the joint starts from.
    std::function<Joint2D*(SceneObject* a, Rigidbody2D* b)> make;
    // Judges B's position after 60 steps; it must be true only if the joint really constrained the
    // body.
    std::function<bool(Rigidbody2D* b)> holds;
};

class Joints : public PhysicsTest, public ::testing::WithParamInterface<JointCase> {};

TEST_P(Joints, ConstrainWhileEnabledAndLetGoWhenDisabled) {
    SceneObject* a = Object("A", {0, 0});
    Body(a, RigidbodyType2D::Static);
    SceneObject* bo = Object("B", {0, -2});
    Rigidbody2D* b = Body(bo);
    Box(bo, {0.5f, 0.5f});
    // The sideways push and gravity together would carry B away, so staying in place cannot happen
    // by chance.
    b->SetVelocity({2, 0});
    Joint2D* joint = GetParam().make(a, b);
    Step(60);
    EXPECT_TRUE(joint->isCreated());
    EXPECT_TRUE(GetParam().holds(b)) << "at " << b->position().x << ", " << b->position().y;

    joint->SetEnabled(false);
    // Checked without a step: disabling removes the joint at once, while enabling it again below
    // is given a step to take effect.
    EXPECT_FALSE(joint->isCreated());
    // Gives B the same start in each row, whatever speed its joint left it with. Free fall then
    // covers about 7 units in 60 steps.
    b->SetVelocity({2, 0});
    Step(60);
    EXPECT_LT(b->position().y, -8.0f) << "B falls freely";
    joint->SetEnabled(true);
    Step();
    EXPECT_TRUE(joint->isCreated());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Joints,
    ::testing::Values(JointCase{"Hinge",
                                [](SceneObject* a, Rigidbody2D* b) -> Joint2D* {
                                    auto* j = a->AddComponent<HingeJoint2D>();
                                    j->SetConnectedBody(b);
                                    j->SetAnchor({0, -1});
                                    return j;
                                },
                                [](Rigidbody2D* b) {
                                    // B's local point (0, 1) lay on the anchor when the joint was
                                    // made. It must still be there however far B has swung or
                                    // turned.
                                    return Vec2::Distance(b->transform()->TransformPoint({0, 1}), {0, -1}) < 0.05f;
                                }},
                      JointCase{"Distance",
                                [](SceneObject* a, Rigidbody2D* b) -> Joint2D* {
                                    auto* j = a->AddComponent<DistanceJoint2D>();
                                    j->SetConnectedBody(b);
                                    return j;
                                },
                                [](Rigidbody2D* b) { return std::fabs(b->position().Length() - 2) < 0.05f; }},
                      JointCase{
                          "Fixed",
                          [](SceneObject* a, Rigidbody2D* b) -> Joint2D* {
                              auto* j = a->AddComponent<FixedJoint2D>();
                              j->SetConnectedBody(b);
                              return j;
                          },
                          [](Rigidbody2D* b) {
                              return Vec2::Distance(b->position(), {0, -2}) < 0.05f && std::fabs(b->rotation()) < 1;
                          }},
                      JointCase{"Slider",
                                [](SceneObject* a, Rigidbody2D* b) -> Joint2D* {
                                    auto* j = a->AddComponent<SliderJoint2D>();
                                    j->SetConnectedBody(b);
                                    // Turns the sliding axis upright, so B can move only up and
                                    // down.
                                    j->SetAngle(90);
                                    j->SetUseLimits(true);
                                    j->SetLimits(-3, 0);
                                    return j;
                                },
                                [](Rigidbody2D* b) {
                                    // Gravity pulls B down from -2 until the lower limit of -3
                                    // stops it at -5, and the sideways start speed must have no
                                    // effect.
                                    return std::fabs(b->position().x) < 0.01f && std::fabs(b->position().y + 5) < 0.05f;
                                }},
                      JointCase{"Wheel",
                                [](SceneObject* a, Rigidbody2D* b) -> Joint2D* {
                                    auto* j = a->AddComponent<WheelJoint2D>();
                                    j->SetConnectedBody(b);
                                    j->SetAnchor({0, -2});  // the wheel's centre
                                    j->SetSuspensionFrequency(4);
                                    return j;
                                },
                                [](Rigidbody2D* b) {
                                    // The spring lets B sag a little: at 4 Hz the rest position is
                                    // about 9.81 / (2π * 4)² = 0.016 below the start. B must be
                                    // below -2, but not far.
                                    return std::fabs(b->position().x) < 0.01f && b->position().y < -2 &&
                                        b->position().y > -3;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ContentNamesBodyTypesByNameOrNumberAndWiresJoints) {
    // Base's joint names Wheel, which comes later in the list, so names can be resolved only once
    // the objects exist. Body types appear as a word and as the numbers 0 for dynamic and 2 for
    // static.
    WriteContent("scenes/rig.scene.json", R"({"objects": [
        {"name": "Base", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic", "velocity": [1, 0]},
                                        {"type": "BoxCollider2D", "size": [2, 0.5], "friction": 0.9, "isTrigger": true},
                                        {"type": "WheelJoint2D", "connectedBody": "Wheel", "anchor": [0, -1],
                                         "suspensionFrequency": 3, "useMotor": true, "motorSpeed": -90}]},
        {"name": "Wheel", "position": [0, -1],
         "components": [{"type": "Rigidbody2D", "bodyType": 0, "mass": 3, "freezeRotation": true},
                        {"type": "CircleCollider2D", "radius": 0.25}]},
        {"name": "Post", "components": [{"type": "Rigidbody2D", "bodyType": 2}]}
    ]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("rig"));
    Step();
    auto body = [&](const char* name) { return world().Find(name)->GetComponent<Rigidbody2D>(); };
    EXPECT_EQ(body("Base")->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(body("Wheel")->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(body("Post")->bodyType(), RigidbodyType2D::Static);
    EXPECT_NEAR(body("Wheel")->mass(), 3.0f, 1e-6f);
    EXPECT_TRUE(body("Wheel")->freezeRotation());
    EXPECT_NEAR(body("Base")->velocity().x, 1.0f, 1e-6f);
    auto* box = world().Find("Base")->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), Vec2(2, 0.5f));
    auto* joint = world().Find("Base")->GetComponent<WheelJoint2D>();
    EXPECT_TRUE(joint->isCreated());
    EXPECT_EQ(joint->connectedBody(), body("Wheel"));
    // The checks above could pass with defaults for a field that was not understood, so the clean
    // log is part of the test.
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
}

TEST_F(PhysicsTest, ADegenerateShapeFromContentIsLoggedOnceAndLeftOut) {
    WriteContent("scenes/flat.scene.json", R"({"objects": [
        {"name": "Flat", "components": [{"type": "BoxCollider2D", "size": [0, 1]}]},
        {"name": "Dot", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [0, 0], [0, 0]]}]}
    ]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("flat"));
    Step(10);
    // One error for each of the two objects, not one for each of the ten steps.
    EXPECT_EQ(CountLogged(LogKind::Error), 2);
    // There was no earlier good shape to keep here, so the collider ends up without one, unlike
    // after a setter's refusal.
    EXPECT_FALSE(world().Find("Flat")->GetComponent<BoxCollider2D>()->hasShape());
    EXPECT_FALSE(world().Find("Dot")->GetComponent<PolygonCollider2D>()->hasShape());
}

TEST_F(PhysicsTest, AJointToItsParentBodyFollowsWhateverBodyItIsPlacedUnder) {
    // The same hanging weight, once under a moving cart and once with no body above it.
    const char* weight = R"({"name": "Weight", "position": [0, -1], "components": [{"type": "Rigidbody2D", "mass": 1},
        {"type": "WheelJoint2D", "connectToParentBody": true, "suspensionFrequency": 8}]})";
    // The same weight text is placed twice, so any difference in behaviour comes from the parent:
    // a body on Cart, none on Hook.
    WriteContent("scenes/hang.scene.json",
                 std::string(R"({"objects": [
        {"name": "Cart", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic", "velocity": [2, 0]}],
         "children": [)") +
                     weight + R"(]},
        {"name": "Hook", "position": [10, 0], "children": [)" +
                     weight + R"(]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("hang"));
    Step(50);  // one second
    SceneObject* carried = world().Find("Cart/Weight");
    SceneObject* hung = world().Find("Hook/Weight");
    EXPECT_EQ(carried->GetComponent<WheelJoint2D>()->connectedBody(), nullptr) << "the set field stays empty";
    EXPECT_TRUE(carried->GetComponent<WheelJoint2D>()->isCreated());
    // In one second the cart moves 2 units. The weight has no sideways speed of its own, so it
    // gets there only if the joint ties it to the cart's body.
    EXPECT_NEAR(carried->transform()->position().x, 2.0f, 0.05f) << "pulled along by the cart";
    EXPECT_NEAR(carried->transform()->position().y, -1.0f, 0.1f) << "held up by the joint";
    EXPECT_NEAR(hung->transform()->position().x, 10.0f, 1e-3f);
    // With no body above it the joint holds on to a fixed place in the world, and the weight hangs
    // there instead of falling.
    EXPECT_NEAR(hung->transform()->position().y, -1.0f, 0.1f) << "joined to the world";
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
}

TEST_F(PhysicsTest, AColliderScaledToNothingHasNoShapeUntilItGrowsBackAndSaysNothing) {
    SceneObject* button = world().CreateObject("Button");
    auto* box = button->AddComponent<BoxCollider2D>();
    box->SetIsTrigger(true);
    Step();
    // Asserted first, so that the empty result after shrinking means the shape has gone and not
    // that it was never there.
    ASSERT_EQ(Physics2D::OverlapPoint({0, 0}), box);
    button->transform()->SetLocalScale({0, 0, 0});
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    button->transform()->SetLocalScale({1, 1, 1});
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
    // A shape that is degenerate by itself is still a content error.
    world().CreateObject("Flat")->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0});
    // Only the height is zero and the scale is normal, so this must raise the error count from 0
    // to exactly 1.
    Step();
    EXPECT_EQ(CountLogged(LogKind::Error), 1);
}

}  // namespace
}  // namespace lh::test

namespace lh::test {
namespace {

// A trigger callback that steps the physics again: the inner step must not run.
TEST_F(PhysicsTest, SteppingFromInsideAStepAssertsAndIsIgnored) {
    SceneObject* gate = Object("Gate", {0, 0});
    Box(gate, {2, 2}, true);
    SceneObject* truck = Object("Truck", {0, 0});
    Body(truck, RigidbodyType2D::Dynamic, 0);
    Box(truck, {1, 1});
    int entered = 0;
    Record(gate)->react = [&entered](const PhysicsHit& hit) {
        // Only the enter steps again, so the counter tells how often the enter itself was
        // delivered: a nested step that ran could bring it to 2.
        if (hit.kind != "T+") return;
        ++entered;
        PhysicsSystem::Get()->FixedStep(0.02f);
    };
#if defined(NDEBUG) || defined(LH_NO_STEP_REENTRY_ASSERT)
    // In builds where the assertion does not stop the program, the nested call must be logged once
    // and then return without simulating.
    Step(1);
    EXPECT_EQ(entered, 1) << "the inner step delivered the enter again";
    EXPECT_EQ(CountLogged(LogKind::Assert), 1);
    EXPECT_TRUE(LoggedContaining("FixedStep called from inside a physics step"));
#else
    GTEST_FLAG_SET(death_test_style, lh::test::DeathTestStyle());
    // Here the assertion ends the process, so the step runs in a child process. What happens to
    // the counter there is not seen here; only the message naming FixedStep can be checked.
    EXPECT_DEATH(Step(1), "FixedStep");
#endif
}

}  // namespace
}  // namespace lh::test
