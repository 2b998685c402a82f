// Contacts and triggers: enter / stay / exit sequences for every pairing of body types,
// switching colliders off during an overlap, callbacks dropped after a switch-off,
// ignored pairs, the layer matrix, body-type switches and who receives the callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "physics/Collider2D.h"
#include "physics/EdgeCollider2D.h"
#include "physics/Physics2D.h"
#include "render/SpriteRenderer.h"
#include "scene/ProjectSettings.h"
#include "support/PhysicsHelpers.h"

namespace lh::test {
namespace {

enum class Zone { None, Static, Kinematic };

struct PassCase {
    const char* name;
    RigidbodyType2D mover;
    bool moverTrigger;
    Zone zoneBody;  // None: the zone collider gets a static body of its own
    bool zoneTrigger;
    // False for a single row, a kinematic solid passing a static solid, where silence is the
    // expected result.
    bool reported;
};

class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// A 0.5 box moves down at 5 units/s through a 1 x 1 zone without gravity: it overlaps
// from about step 23 to step 37.
TEST_P(TriggerPass, OneEnterOneStayPerStepOneExitOnBothSides) {
    const PassCase& c = GetParam();
    // Without gravity a dynamic mover keeps its speed just as a kinematic one does, so one
    // timetable fits every row.
    Physics2D::SetGravity({0, 0});
    SceneObject* zone = Object("Zone", {0, 0});
    if (c.zoneBody == Zone::Static) Body(zone, RigidbodyType2D::Static);
    if (c.zoneBody == Zone::Kinematic) Body(zone, RigidbodyType2D::Kinematic);
    Box(zone, {1, 1}, c.zoneTrigger);
    Record(zone);
    SceneObject* mover = Object("Mover", {0, 3});
    // The boxes touch while the centres are less than 0.5 + 0.25 = 0.75 apart. At 0.1 units per
    // step the way from y 3 to 0.75 takes 22.5 steps and the way to -0.75 takes 37.5.
    Body(mover, c.mover)->SetVelocity({0, -5});
    Box(mover, {0.5f, 0.5f}, c.moverTrigger);
    Record(mover);

    Step(60);

    // Sixty steps carry the mover from y 3 to about -3, so -2 leaves some slack while a mover
    // stopped by the zone would stay well above it.
    EXPECT_LT(mover->transform()->position().y, -2.0f) << "nothing may stop the mover";
    if (!c.reported) {
        EXPECT_TRUE(hits.empty());
        return;
    }
    // Both objects must hear the same story, each naming the other, whichever of them holds the
    // trigger.
    for (auto [receiver, other] : {std::pair{"Zone", "Mover"}, std::pair{"Mover", "Zone"}}) {
        Visit v = VisitOf(receiver, other, 'T');
        SCOPED_TRACE(receiver);
        EXPECT_TRUE(v.wellFormed);
        EXPECT_EQ(v.exits, 1);
        EXPECT_GE(v.stays, 10);
        // The enter and exit frames have no stay of their own. An enter in frame 23 and an exit in
        // frame 38 leave 38 - 23 - 1 = 14 stays.
        EXPECT_EQ(v.stays, v.exitFrame - v.enterFrame - 1);
    }
    // An overlap with a trigger must not be told as a solid contact as well.
    EXPECT_EQ(HitsOf("Zone", "C").size(), 0u);
}

// The rows vary the mover's body, the side that is the trigger and whether the zone has a body of
// its own. The names become part of the test names, so GoogleTest needs them unique and made of
// plain letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Pairings, TriggerPass,
    ::testing::Values(
        PassCase{"DynamicBodyStaticTrigger", RigidbodyType2D::Dynamic, false, Zone::None, true, true},
        PassCase{"DynamicBodyStaticBodyTrigger", RigidbodyType2D::Dynamic, false, Zone::Static, true, true},
        PassCase{"KinematicBodyStaticTrigger", RigidbodyType2D::Kinematic, false, Zone::None, true, true},
        PassCase{"KinematicBodyKinematicTrigger", RigidbodyType2D::Kinematic, false, Zone::Kinematic, true, true},
        PassCase{"KinematicTriggerStaticCollider", RigidbodyType2D::Kinematic, true, Zone::None, false, true},
        PassCase{"DynamicTriggerStaticTrigger", RigidbodyType2D::Dynamic, true, Zone::None, true, true},
        PassCase{"KinematicTriggerStaticTrigger", RigidbodyType2D::Kinematic, true, Zone::None, true, true},
        PassCase{"KinematicBodyStaticCollider", RigidbodyType2D::Kinematic, false, Zone::None, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A box dropped onto the ground: one enter, a stay every step (also once it sleeps), and
// one exit when code lifts it away.
TEST_F(PhysicsTest, CollisionStaysWhileSleepingAndCarriesBothPointsOfView) {
    // The ground gets a collider but no Rigidbody2D, which is why the box later sees a null
    // rigidbody on the other side.
    SceneObject* ground = Object("Ground", {0, 0});
    BoxCollider2D* groundBox = Box(ground, {10, 1});
    Record(ground);
    SceneObject* box = Object("Box", {0, 2});
    Rigidbody2D* rb = Body(box);
    BoxCollider2D* boxCollider = Box(box, {1, 1});
    Record(box);

    // Three seconds are enough to land and fall asleep. The assertion guards the point of the
    // test: stays must go on although the body no longer moves.
    Step(150);
    ASSERT_TRUE(rb->IsSleeping());
    box->transform()->SetPosition({0, 10, 0});
    Step(3);

    for (auto [receiver, other] : {std::pair{"Box", "Ground"}, std::pair{"Ground", "Box"}}) {
        Visit v = VisitOf(receiver, other, 'C');
        SCOPED_TRACE(receiver);
        EXPECT_TRUE(v.wellFormed);
        EXPECT_EQ(v.exits, 1);
        // The lift happens after step 150, so the next step is the first that can notice the
        // separation.
        EXPECT_EQ(v.exitFrame, 151);
    }
    const Collision2D boxEnter = HitsOf("Box", "C+").at(0).collision;
    // The fields are seen from the receiver: collider, rigidbody and gameObject describe the other
    // side, while otherCollider and otherRigidbody are the receiver's own.
    EXPECT_EQ(boxEnter.collider, groundBox);
    EXPECT_EQ(boxEnter.otherCollider, boxCollider);
    EXPECT_EQ(boxEnter.rigidbody, nullptr);
    EXPECT_EQ(boxEnter.otherRigidbody, rb);
    EXPECT_EQ(boxEnter.gameObject, ground);
    // Relative velocity is the other's minus the receiver's: the resting ground minus a box
    // falling downwards gives a positive y.
    EXPECT_GT(boxEnter.relativeVelocity.y, 1.0f) << "the ground approaches the falling box from below";
    // A flat side resting on a flat surface touches at two points. Both lie at y 0.5, the top of a
    // ground of height 1 centred on 0.
    ASSERT_EQ(boxEnter.contactCount(), 2);
    for (const ContactPoint2D& p : boxEnter.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-4f) << "normals point from the other into the receiver";
        EXPECT_NEAR(p.point.y, 0.5f, 0.05f);
    }
    // The ground hears the same contact mirrored: the colliders trade places, and the normal and
    // the relative velocity change sign.
    const Collision2D groundEnter = HitsOf("Ground", "C+").at(0).collision;
    EXPECT_EQ(groundEnter.collider, boxCollider);
    EXPECT_EQ(groundEnter.otherRigidbody, nullptr);
    EXPECT_NEAR(groundEnter.normal().y, -1.0f, 1e-4f);
    EXPECT_LT(groundEnter.relativeVelocity.y, -1.0f);
    // By the time of the exit the shapes are apart, so there are no contact points to hand over.
    EXPECT_TRUE(HitsOf("Box", "C-").at(0).collision.contacts.empty());
}

// Resting pairs nobody listens to are left alone between steps while listened-to ones are
// reported every step: a listener added to a quiet box resting asleep hears stays (its
// pair began long ago) and the exit; a box dropped later enters, and in the step it does
// its enter comes after the stays of the pairs made before it.
TEST_F(PhysicsTest, QuietRestingPairsKeepTheirStateAndListenedOnesStayEveryStep) {
    SceneObject* ground = Object("Ground", {0, 0});
    Box(ground, {20, 1});
    SceneObject* quiet = Object("Quiet", {-4, 2});
    Rigidbody2D* quietBody = Body(quiet);
    Box(quiet, {1, 1});
    SceneObject* heard = Object("Heard", {0, 2});
    Body(heard);
    Box(heard, {1, 1});
    // Recorded from the start, in contrast to Quiet, so the same kind of resting pair is followed
    // with and without a listener.
    Record(heard);

    Step(150);
    ASSERT_TRUE(quietBody->IsSleeping());
    // The listener arrives when the box already sleeps on the ground. From here on its pair must
    // be reported although nothing about the contact changes.
    Record(quiet);
    Step(20);
    // The box's lower side starts at y 0.7, which is 0.2 above the ground, so it lands about ten
    // steps into the next twenty.
    SceneObject* late = Object("Late", {4, 1.2f});
    Body(late);
    Box(late, {1, 1});
    Record(late);
    Step(20);
    quiet->transform()->SetPosition({-4, 10, 0});
    Step(3);

    EXPECT_EQ(Count("Quiet", "C+"), 0) << "its pair began before anybody listened";
    // Twenty steps before Late appears and twenty after it make 40 stays; the step after the lift
    // brings the exit instead.
    EXPECT_EQ(Count("Quiet", "C=", "Ground"), 40);
    EXPECT_EQ(Count("Quiet", "C-", "Ground"), 1);
    Visit v = VisitOf("Heard", "Ground", 'C');
    EXPECT_TRUE(v.wellFormed);
    EXPECT_EQ(v.exits, 0);
    // Heard is still resting at the end, so the last frame counts as a stay too and there is no
    // exit frame to take off.
    EXPECT_EQ(v.stays, static_cast<int>(hits.back().frame - v.enterFrame));
    Visit lateVisit = VisitOf("Late", "Ground", 'C');
    EXPECT_TRUE(lateVisit.wellFormed);
    EXPECT_EQ(lateVisit.enters, 1);
    std::vector<std::string> enterFrame;
    // The ground has no recorder, so only the three boxes can appear in this frame. Their order is
    // the order in which the callbacks were delivered.
    for (const PhysicsHit& h : hits)
        if (h.frame == lateVisit.enterFrame) enterFrame.push_back(h.receiver + h.kind);
    std::vector<std::string> expected{"QuietC=", "HeardC=", "LateC+"};
    EXPECT_EQ(enterFrame, expected);
}

// Ways of switching a collider off while it overlaps a trigger zone, on either side.
struct SwitchOffCase {
    const char* name;
    bool onZone;  // act on the zone (else on the box)
    bool selfHearsExit;  // the switched-off side's own behaviours get the exit
    bool canSwitchBackOn;
    // Takes the world as well, because the rows that destroy something must go through it.
    std::function<void(SceneObject*, World&)> off;
    // Empty in the rows that cannot switch back on. Calling an empty std::function throws, so
    // canSwitchBackOn must be checked first.
    std::function<void(SceneObject*)> on;
};

class SwitchOff : public PhysicsTest, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOff, EndsTheOverlapWithOneExitAndSwitchingOnEntersAgain) {
    const SwitchOffCase& c = GetParam();
    // Without gravity the box stays at the centre of the zone, so only the switching can end the
    // overlap.
    Physics2D::SetGravity({0, 0});
    SceneObject* zone = Object("Zone", {0, 0});
    Box(zone, {2, 2}, true);
    Record(zone);
    SceneObject* box = Object("Box", {0, 0});
    Body(box);
    Box(box, {0.5f, 0.5f});
    Record(box);
    Step(5);
    ASSERT_EQ(Count("Zone", "T+", "Box"), 1);

    // The row picks the side that is switched off; the other one, the survivor, must hear the exit
    // in every case.
    SceneObject* target = c.onZone ? zone : box;
    std::string targetName = c.onZone ? "Zone" : "Box", survivorName = c.onZone ? "Box" : "Zone";
    c.off(target, world());
    Step(5);

    Visit heard = VisitOf(survivorName, targetName, 'T');
    EXPECT_TRUE(heard.wellFormed);
    EXPECT_EQ(heard.exits, 1);
    // Five steps have run before the switch-off, so its exit belongs to frame 6, also when the
    // object is destroyed only at the end of the frame.
    EXPECT_EQ(heard.exitFrame, 6) << "the exit comes with the switch-off's frame";
    // With just the collider off or gone, the object's recorder is still active and hears its own
    // exit. A deactivated or destroyed object hears none.
    EXPECT_EQ(Count(targetName, "T-"), c.selfHearsExit ? 1 : 0);
    if (!c.canSwitchBackOn) return;

    c.on(target);
    Step(3);
    // The count includes the enter from the start, so 2 means exactly one new enter after
    // switching on, and the same holds for the switched side.
    EXPECT_EQ(Count(survivorName, "T+", targetName), 2) << "a collider switched on inside enters again";
    EXPECT_EQ(Count(targetName, "T+", survivorName), 2);
}

// Turns off the component alone, so the object and its recorder stay active and still get the
// exit.
void DisableCollider(SceneObject* o, World&) { o->GetComponent<Collider2D>()->SetEnabled(false); }
void EnableCollider(SceneObject* o) { o->GetComponent<Collider2D>()->SetEnabled(true); }
// Takes the whole object out, recorder included, which is why these rows expect no exit on the
// switched side.
void Deactivate(SceneObject* o, World&) { o->SetActive(false); }
void Activate(SceneObject* o) { o->SetActive(true); }

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchOff,
    ::testing::Values(
        SwitchOffCase{"DisableTrigger", true, true, true, DisableCollider, EnableCollider},
        SwitchOffCase{"DisableOther", false, true, true, DisableCollider, EnableCollider},
        SwitchOffCase{"DeactivateTrigger", true, false, true, Deactivate, Activate},
        SwitchOffCase{"DeactivateOther", false, false, true, Deactivate, Activate},
        SwitchOffCase{
            "DestroyOtherNow", false, false, false, [](SceneObject* o, World& w) { w.DestroyImmediate(o); }, {}},
        SwitchOffCase{
            "DestroyTriggerAtFrameEnd", true, false, false, [](SceneObject* o, World& w) { w.Destroy(o); }, {}},
        SwitchOffCase{"DestroyOtherColliderOnly",
                      false,
                      true,
                      false,
                      [](SceneObject* o, World& w) { w.DestroyImmediate(o->GetComponent<Collider2D>()); },
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TriggerSwitchedOnOverASleepingBodyEnters) {
    SceneObject* ground = Object("Ground", {0, 0});
    Box(ground, {10, 1});
    SceneObject* box = Object("Box", {0, 1});
    Rigidbody2D* rb = Body(box);
    Box(box, {1, 1});
    Record(box);
    SceneObject* zone = Object("Zone", {0, 1});
    // Off before the first step, so the box can fall asleep without ever having met the zone.
    Box(zone, {3, 3}, true)->SetEnabled(false);
    Record(zone);
    Step(120);
    ASSERT_TRUE(rb->IsSleeping());

    // Nothing moves at this moment and the body sleeps, so the overlap has to be found because the
    // collider was switched on.
    zone->GetComponent<Collider2D>()->SetEnabled(true);
    Step(2);

    EXPECT_EQ(Count("Zone", "T+", "Box"), 1);
    EXPECT_EQ(Count("Box", "T+", "Zone"), 1);
    EXPECT_EQ(Count("Box", "C-"), 0) << "the box still rests on the ground";
}

TEST_F(PhysicsTest, CallbacksDueForAColliderSwitchedOffEarlierInTheStepAreDropped) {
    Physics2D::SetGravity({0, 0});
    SceneObject* zone = Object("Zone", {0, 0});
    Box(zone, {1, 1}, true);
    HitRecorder* zoneRecorder = Record(zone);
    // A and B start at the same height, and 0.2 to either side of the centre keeps them from
    // touching each other. Their centres reach y 0.6, where the overlap begins, after about four
    // steps.
    SceneObject* a = Object("A", {-0.2f, 1});
    SceneObject* b = Object("B", {0.2f, 1});
    for (SceneObject* o : {a, b}) {
        Body(o)->SetVelocity({0, -5});
        Box(o, {0.2f, 0.2f});
        Record(o);
    }
    // Both reach the zone in the same step; the first enter switches the other one off.
    zoneRecorder->react = [&](const PhysicsHit& h) {
        // Works for either order of delivery: whichever box is announced first, the other one
        // loses its collider while its own enter is still waiting.
        if (h.kind == "T+") (h.other == "A" ? b : a)->GetComponent<Collider2D>()->SetEnabled(false);
    };
    // After ten steps the remaining box is only at the centre of the zone, so it has stays but no
    // exit yet.
    Step(10);

    ASSERT_EQ(HitsOf("Zone", "T+").size(), 1u);
    std::string first = HitsOf("Zone", "T+")[0].other;
    std::string second = first == "A" ? "B" : "A";
    // The pair must be dropped on both sides: the switched-off box hears nothing, and the zone
    // gets no exit for an enter it never heard.
    EXPECT_TRUE(HitsOf(second).empty()) << "its enter was still due when it was switched off";
    EXPECT_EQ(Count("Zone", "T-", second), 0) << "no exit without an enter";
    EXPECT_GE(Count("Zone", "T=", first), 5);
}

// Forty boxes pass down through a wide trigger at staggered heights, twice: pairs end on
// many steps (their records are freed in bulk, here half-way through the first pass), a
// component added meanwhile makes every pair be looked at again, and each pass is one enter,
// a stay per step and one exit for every box, never a stale pair's callback.
TEST_F(PhysicsTest, ManyPairsEndingAndComingBackAreEachAnnouncedOncePerPass) {
    Physics2D::SetGravity({0, 0});
    SceneObject* zone = Object("Zone", {0, 0});
    Box(zone, {50, 1}, true);
    Record(zone);
    constexpr int kBoxes = 40;
    std::vector<SceneObject*> boxes;
    // Neighbours differ by 0.05 in height, half a step of travel. Box0 overlaps the zone from
    // about step 4 to 16 and Box39, starting at y 2.95, from about step 24 to 35.
    auto start = [](int i) { return Vec2{float(i) - 20, 1 + 0.05f * float(i)}; };
    for (int i = 0; i < kBoxes; ++i) {
        SceneObject* b = Object("Box" + std::to_string(i), start(i));
        Body(b)->SetVelocity({0, -5});
        Box(b, {0.2f, 0.2f});
        boxes.push_back(b);
    }
    for (int pass = 0; pass < 2; ++pass) {
        // Only the position is put back. The boxes keep their speed of 5 downwards, so the second
        // pass runs like the first.
        if (pass == 1)
            for (int i = 0; i < kBoxes; ++i) boxes[i]->transform()->SetPosition({start(i).x, start(i).y, 0});
        Step(20);
        // Placed far above so that it touches nothing; only the arrival of a new listener matters.
        // At step 20 some pairs have ended, some are running and some have not begun.
        Record(Object("Bystander" + std::to_string(pass), {0, 40}));
        Step(30);
    }
    for (int i = 0; i < kBoxes; ++i) {
        std::string name = "Box" + std::to_string(i), kinds;
        // Keeps just the second character of each kind, so one box's history reads like +==-+==-,
        // with + for enter, = for stay and - for exit.
        for (const PhysicsHit& h : HitsOf("Zone"))
            if (h.other == name) kinds += h.kind[1];
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), '+'), 2) << name << " " << kinds;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), '-'), 2) << name << " " << kinds;
        // In +==-+==- the first exit is at 3, the second enter at 4, and from 5 on the first
        // character that is not a stay is at 7, the last one. Two enters and two exits alone would
        // not prove this order.
        size_t end = kinds.find('-');
        ASSERT_NE(end, std::string::npos) << name;
        EXPECT_EQ(kinds[0], '+') << name << " " << kinds;
        EXPECT_EQ(kinds.find_first_not_of('=', 1), end) << name << " " << kinds;
        // Reading one past the last character is allowed for a std::string and gives a null
        // character, so a history that stops at the first exit fails here without an invalid read.
        EXPECT_EQ(kinds[end + 1], '+') << name << " " << kinds;
        EXPECT_EQ(kinds.find_first_not_of('=', end + 2), kinds.size() - 1) << name << " " << kinds;
        EXPECT_EQ(kinds.back(), '-') << name;
    }
}

TEST_F(PhysicsTest, IgnoreCollisionEndsContactsAndSuppressesTriggers) {
    SceneObject* ground = Object("Ground", {0, 0});
    BoxCollider2D* groundBox = Box(ground, {10, 1});
    Record(ground);
    SceneObject* box = Object("Box", {0, 1});
    Body(box);
    BoxCollider2D* boxCollider = Box(box, {1, 1});
    Record(box);
    SceneObject* zone = Object("Zone", {0, -3});
    BoxCollider2D* zoneBox = Box(zone, {2, 2}, true);
    Record(zone);
    Step(20);
    ASSERT_EQ(Count("Box", "C+", "Ground"), 1);

    // The pair is already touching, so ignoring it must end a running contact, not only prevent a
    // new one.
    Physics2D::IgnoreCollision(boxCollider, groundBox);
    Physics2D::IgnoreCollision(zoneBox, boxCollider);
    // Asked with the two colliders the other way round, which shows that an ignored pair has no
    // order.
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(groundBox, boxCollider));
    Step(60);

    EXPECT_TRUE(VisitOf("Box", "Ground", 'C').wellFormed);
    EXPECT_EQ(Count("Box", "C-", "Ground"), 1);
    EXPECT_EQ(Count("Ground", "C-", "Box"), 1);
    // Sixty steps of free fall cover about 7 units, from y 1 to about -6. That takes the box
    // through the ground and then through the zone between -2 and -4.
    EXPECT_LT(box->transform()->position().y, -5.0f) << "it fell through the ground and the zone";
    EXPECT_TRUE(HitsOf("Zone").empty());
}

struct LayerCase {
    const char* name;
    int boxLayer;
    int groundLayer;
    bool rests;
};

class LayerMatrix : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrix, DecidesWhetherTheBoxRests) {
    // A name's place in the list is its layer number, so Goods is 8 and Floor is 9. The settings
    // are replaced before the objects get their layers.
    ProjectSettings::Current() = ProjectSettings::Parse(
        R"({"layers": ["Default", null, null, null, null, null, null, null, "Goods", "Floor"],
            "layerCollisionIgnore": [["Goods", "Floor"], ["Floor", "Floor"]]})",
        "test");
    SceneObject* ground = Object("Ground", {0, 0});
    ground->SetLayer(GetParam().groundLayer);
    Box(ground, {10, 1});
    SceneObject* box = Object("Box", {0, 1.5f});
    box->SetLayer(GetParam().boxLayer);
    Body(box);
    Box(box, {1, 1});
    Step(50);
    // A box that rests stands at y 1. One that falls for a second from 1.5 is far below zero, so
    // 0.5 separates the two results clearly.
    EXPECT_EQ(box->transform()->position().y > 0.5f, GetParam().rests);
}

// GoodsFloor and FloorGoods name one ignored pair from both sides. FloorFloor shows that a layer
// can ignore itself while GoodsGoods still collides.
INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrix,
                         ::testing::Values(LayerCase{"DefaultDefault", 0, 0, true},
                                           LayerCase{"GoodsFloor", 8, 9, false}, LayerCase{"FloorGoods", 9, 8, false},
                                           LayerCase{"GoodsGoods", 8, 8, true}, LayerCase{"FloorFloor", 9, 9, false},
                                           LayerCase{"GoodsDefault", 8, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ChangingALayerAtRunTimeRefiltersExistingContacts) {
    ProjectSettings::Current() =
        ProjectSettings::Parse(R"({"layers": ["Default", null, null, null, null, null, null, null, "Goods"],
                                   "layerCollisionIgnore": [["Goods", "Default"]]})",
                               "test");
    SceneObject* ground = Object("Ground", {0, 0});
    Box(ground, {10, 1});
    Record(ground);
    SceneObject* box = Object("Box", {0, 1});
    Body(box);
    Box(box, {1, 1});
    Step(20);
    ASSERT_EQ(Count("Ground", "C+", "Box"), 1);
    // The box was on layer 0 and in contact. Moving it to Goods must end that contact without any
    // change to the collider or the position.
    box->SetLayer(8);
    Step(30);
    EXPECT_EQ(Count("Ground", "C-", "Box"), 1);
    EXPECT_LT(box->transform()->position().y, 0.0f);
}

// Order probe: FixedUpdate, then the step's callbacks, then Update.
class OrderProbe final : public Behaviour {
public:
    // Points to a list owned by the test and has to be set before the first step, since the hooks
    // write through it unchecked.
    std::vector<std::string>* log = nullptr;
    void FixedUpdate() override { log->push_back("FixedUpdate"); }
    void Update() override { log->push_back("Update"); }
    void OnTriggerEnter2D(Collider2D*) override { log->push_back("Enter"); }
};

TEST_F(PhysicsTest, CallbacksReachTheCollidersAndTheBodysObjectBetweenStepAndUpdate) {
    Physics2D::SetGravity({0, 0});
    SceneObject* zone = Object("Zone", {0, 0});
    Box(zone, {1, 1}, true);
    Record(zone);
    SceneObject* truck = Object("Truck", {0, 1});
    Body(truck)->SetVelocity({0, -5});
    HitRecorder* truckRecorder = Record(truck);
    truckRecorder->SetEnabled(false);  // physics callbacks reach disabled behaviours too
    std::vector<std::string> order;
    truck->AddComponent<OrderProbe>()->log = &order;
    // The wheel has a collider but no body of its own, so it belongs to the truck's body. That
    // makes two objects on one side that must both be told.
    SceneObject* wheel = Object("Wheel", {0, 1}, truck);
    Circle(wheel, 0.25f);
    Record(wheel);

    Step(10);

    EXPECT_EQ(Count("Wheel", "T+", "Zone"), 1);
    EXPECT_EQ(Count("Truck", "T+", "Zone"), 1) << "the body's object hears its child collider";
    EXPECT_EQ(Count("Zone", "T+", "Wheel"), 1) << "the other side names the collider's object";
    // The neighbours in the log prove the order within one frame: FixedUpdate directly before the
    // enter and Update directly after it.
    auto enter = std::find(order.begin(), order.end(), "Enter");
    ASSERT_NE(enter, order.end());
    EXPECT_EQ(*std::prev(enter), "FixedUpdate");
    EXPECT_EQ(*std::next(enter), "Update");
}

TEST_F(PhysicsTest, BodyTypeSwitchesKeepTriggerPairsAndEndSolidContactsOnlyWhereTheTypeRulesThemOut) {
    SceneObject* ground = Object("Ground", {0, 0});
    Box(ground, {10, 1});
    Record(ground);
    SceneObject* zone = Object("Zone", {0, 1});
    Box(zone, {3, 3}, true);
    Record(zone);
    SceneObject* box = Object("Box", {0, 1});
    Rigidbody2D* rb = Body(box);
    Box(box, {1, 1});
    Step(20);
    ASSERT_EQ(Count("Ground", "C+", "Box"), 1);

    rb->SetBodyType(RigidbodyType2D::Kinematic);  // no contact between kinematic and static solids
    Step(5);
    EXPECT_EQ(Count("Ground", "C-", "Box"), 1);
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    Step(5);
    // The second enter shows that the contact was really ended and made anew, while the trigger
    // pair below went on without a break.
    EXPECT_EQ(Count("Ground", "C+", "Box"), 2);
    Visit inZone = VisitOf("Zone", "Box", 'T');
    EXPECT_TRUE(inZone.wellFormed) << "the overlap lasts through both switches";
    EXPECT_EQ(inZone.exits, 0);
    // The overlap is still running, so each frame after the enter, the current one included, must
    // have brought one stay.
    EXPECT_EQ(inZone.stays, Time::frameCount() - inZone.enterFrame);

    rb->SetBodyType(RigidbodyType2D::Static);  // static against static reports nothing
    Step(2);
    // With both bodies static the pair is no longer reported, so the overlap that lasted through
    // the other switches ends here although nothing moved.
    EXPECT_EQ(Count("Zone", "T-", "Box"), 1);
}

TEST_F(PhysicsTest, MakingARestingBoxATriggerEndsTheContactAndStartsAnOverlap) {
    SceneObject* ground = Object("Ground", {0, 0});
    Box(ground, {10, 1});
    Record(ground);
    SceneObject* box = Object("Box", {0, 1});
    Body(box);
    Box(box, {1, 1});
    Step(20);
    // Nothing holds the box any more. It leaves the ground's lower side at y -1, a fall of 2 units
    // or about 32 steps, so the exit comes within the next forty.
    box->GetComponent<Collider2D>()->SetIsTrigger(true);
    Step(40);
    EXPECT_TRUE(VisitOf("Ground", "Box", 'C').wellFormed);
    EXPECT_EQ(Count("Ground", "C-", "Box"), 1);
    Visit overlap = VisitOf("Ground", "Box", 'T');
    EXPECT_TRUE(overlap.wellFormed);
    EXPECT_EQ(overlap.exits, 1) << "the trigger falls through";
    EXPECT_LT(box->transform()->position().y, -1.0f);
}

// A chain collides only on the right of its direction of travel.
TEST_F(PhysicsTest, EdgeChainsAreSolidOnTheirRightSide) {
    for (bool rightToLeft : {true, false}) {
        // Each direction starts in an empty world, otherwise the first chain would still be there
        // to catch the second box.
        World::Reset();
        SceneObject* ground = Object("Ground", {0, 0});
        auto* edge = ground->AddComponent<EdgeCollider2D>();
        std::vector<Vec2> points{{-5, 0}, {0, 0.2f}, {5, 0}};
        // Travelling towards negative x has the upper side on its right, so the reversed list
        // carries the box and the list as written lets it fall through.
        if (rightToLeft) std::reverse(points.begin(), points.end());
        edge->SetPoints(points);
        SceneObject* box = Object("Box", {0, 2});
        Body(box);
        Box(box, {1, 1});
        Step(60);
        EXPECT_EQ(box->transform()->position().y > 0, rightToLeft) << (rightToLeft ? "right to left" : "left to right");
    }
}

// Counts trigger callbacks; the counting hooks live in this base class only.
class TriggerCounter : public Behaviour {
public:
    int enters = 0, stays = 0, exits = 0;
    void OnTriggerEnter2D(Collider2D*) override { ++enters; }
    void OnTriggerStay2D(Collider2D*) override { ++stays; }
    void OnTriggerExit2D(Collider2D*) override { ++exits; }
};
// Adds no hook of its own, so it is served only if hooks are looked up through the base classes
// too.
class InheritedTriggerCounter final : public TriggerCounter {};
// Hears enters and exits only, so nobody hears the stays of its pairs.
class GateCounter final : public Behaviour {
public:
    int enters = 0, exits = 0;
    void OnTriggerEnter2D(Collider2D*) override { ++enters; }
    void OnTriggerExit2D(Collider2D*) override { ++exits; }
};

// Contact callbacks go only to behaviours whose type has the hook, of its own or of a base
// class, or whose type is not known; a renderer beside them changes nothing; a pair whose
// stays nobody hears still ends with its exit.
TEST_F(PhysicsTest, ContactHooksReachInheritedAndTypelessListenersBesideRenderers) {
    Physics2D::SetGravity({0, 0});
    SceneObject* zone = Object("Zone", {0, 0});
    Box(zone, {1, 1}, true);
    zone->AddComponent<SpriteRenderer>();
    auto* inherited = zone->AddComponent<InheritedTriggerCounter>();
    // Added with a null type, so its hooks cannot be looked up and it must be sent the callbacks
    // anyway.
    auto* typeless = static_cast<TriggerCounter*>(zone->AddComponent(std::make_unique<TriggerCounter>(), nullptr));
    SceneObject* mover = Object("Mover", {0, 3});
    Body(mover)->SetVelocity({0, -5});
    Box(mover, {0.5f, 0.5f});
    mover->AddComponent<SpriteRenderer>();
    // Below the first zone, between y -1 and -2. The mover overlaps it from about step 38 to 52,
    // so both enter and exit fall within the 60 steps.
    SceneObject* gate = Object("Gate", {0, -1.5f});
    Box(gate, {1, 1}, true);
    auto* gateCounter = gate->AddComponent<GateCounter>();

    Step(60);

    EXPECT_EQ(gateCounter->enters, 1);
    EXPECT_EQ(gateCounter->exits, 1);

    // Both counters sit on the same zone and must agree, one reached through its type's base class
    // and the other without a type.
    for (TriggerCounter* c : {static_cast<TriggerCounter*>(inherited), typeless}) {
        EXPECT_EQ(c->enters, 1);
        EXPECT_GE(c->stays, 10);
        EXPECT_EQ(c->exits, 1);
    }
}

}  // namespace
}  // namespace lh::test
