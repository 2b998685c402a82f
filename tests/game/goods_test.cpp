// Goods loading: the bed slots, the goods on the conveyor, the dispensers and the catch
// zone, and the cargo a driving level shows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/InitTruck.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/goods/GoodsKinds.h"
#include "game/goods/HideProp.h"
#include "game/goods/InitFood.h"
#include "game/goods/InitFruit.h"
#include "game/goods/InitToy.h"
#include "game/goods/LoadFoodFinish.h"
#include "physics/Collider2D.h"
#include "physics/Collision2D.h"
#include "physics/Physics2D.h"
#include "physics/Rigidbody2D.h"
#include "physics/WheelJoint2D.h"
#include "support/GoodsHelpers.h"

namespace lh::test {
namespace {

using namespace lh::test::goods;

// --- slots: arrivals, the cargo lists and the driver ---------------------------------

TEST_F(GoodsTest, ArrivalsStackOnTheSlotAndAppendTheirTagsInSettlingOrder) {
    // The slot is called directly, without a flight, so only its own part is tested: which display
    // it shows, when the tag enters the cargo list and what becomes of the arriving good.
    LoadBay(Kind::Food);
    GoodsSlot* left = SlotOf(Kind::Food, "Left");
    FoodEvent* cake = Place<FoodEvent>("Cake");
    left->MatchingFood(cake->gameObject(), 12);
    EXPECT_EQ(left->Current().Get(), Display("Left", "Cake"));
    EXPECT_FLOAT_EQ(Display("Left", "Cake")->transform()->localRotation(), 12) << "the top keeps the flight's tilt";
    // 0.7 s and then 0.15 s bracket the 0.8 s a food takes to settle: nothing is recorded before
    // it, one entry after it.
    RunSeconds(0.7);
    EXPECT_TRUE(Cargo(-1).empty()) << "recorded only once settled";
    RunSeconds(0.15);
    EXPECT_EQ(Cargo(-1), std::vector<std::string>{"Cake"});
    EXPECT_TRUE(Display("Left", "Cake")->activeSelf());
    EXPECT_FALSE(cake->gameObject()->activeSelf()) << "the display stands for the good now";

    // A second cake reuses the one display: pushed down, then shown on top again.
    left->MatchingFood(Place("Cake")->gameObject(), 0);
    RunSeconds(0.85);
    left->MatchingFood(Place("Donuts")->gameObject(), 0);
    RunSeconds(0.85);
    // The list counts goods while the displays only picture them: three entries, but two displays,
    // because both cakes share one.
    EXPECT_EQ(Cargo(-1), (std::vector<std::string>{"Cake", "Cake", "Donuts"}));
    EXPECT_TRUE(Display("Left", "Donuts")->activeSelf());
    EXPECT_FALSE(Display("Left", "Cake")->activeSelf()) << "the good below is hidden";
    // -0.2 is how far a display is pushed down when another good lands on top of it.
    EXPECT_EQ(Display("Left", "Cake")->transform()->localPosition(), (Vec3{0, -0.2f, 0}));
    EXPECT_NEAR(Display("Left", "Donuts")->transform()->localPosition().y, 0, 0.02f) << "on top, sprung on its joint";
    EXPECT_TRUE(Display("Left", "Cake")->GetComponent<WheelJoint2D>()->enabled()) << "its joint is back on";
}

TEST_F(GoodsTest, TwoGoodsInFlightEachHideTheDisplayTheyPushedDown) {
    LoadBay(Kind::Food);
    GoodsSlot* c = SlotOf(Kind::Food, "Center");
    c->MatchingFood(Place("Cake")->gameObject(), 0);
    RunSeconds(0.85);
    // The donuts arrive 0.3 s into the chocolate's 0.8 s of settling, so two settlings run at
    // once. Each has to remember the display it pushed down itself; with one shared memory the
    // second arrival would overwrite the first, and the cake would stay visible.
    c->MatchingFood(Place("Chocolate")->gameObject(), 0);  // pushes the cake down
    RunSeconds(0.3);
    c->MatchingFood(Place("Donuts")->gameObject(), 0);  // pushes the chocolate down
    RunSeconds(1.0);
    EXPECT_EQ(Cargo(0), (std::vector<std::string>{"Cake", "Chocolate", "Donuts"}));
    EXPECT_FALSE(Display("Center", "Cake")->activeSelf());
    EXPECT_FALSE(Display("Center", "Chocolate")->activeSelf());
    EXPECT_TRUE(Display("Center", "Donuts")->activeSelf());
}

TEST_F(GoodsTest, TheDriverCheersAtAnArrivalAtMostOnceInTwoSeconds) {
    LoadBay(Kind::Food);
    GoodsSlot* r = SlotOf(Kind::Food, "Right");
    r->MatchingFood(Place("Cake")->gameObject(), 0);
    EXPECT_EQ(truck->_PlayerState, Truck::PlayerState::Happy);
    EXPECT_FALSE(truck->_Switch());
    // Reset by hand, so that a second cheer would be visible as a change back to Happy.
    truck->_PlayerState = Truck::PlayerState::Idle;
    RunSeconds(1.0);
    r->MatchingFood(Place("Donuts")->gameObject(), 0);
    EXPECT_EQ(truck->_PlayerState, Truck::PlayerState::Idle) << "within the gate: no second cheer";
    // 1.0 + 1.05 s is just past the two seconds counted from the first cheer. The ignored arrival
    // in between must not have restarted the gate.
    RunSeconds(1.05);
    EXPECT_TRUE(truck->_Switch()) << "the gate opens 2 s after the cheer";
}

TEST_F(GoodsTest, ATagPastTheDisplayArrayShowsNothingAndStillRecords) {
    LoadBay(Kind::Toy);
    auto* left = static_cast<LoadingToyEvent*>(SlotOf(Kind::Toy, "Left"));
    left->MatchingToy(Place("Helmet")->gameObject(), 0);
    // Toys take 1.0 s to settle, not the 0.8 s of foods and fruits, so the waits in this test are
    // longer.
    RunSeconds(1.05);
    GoodsItem* ball = Place("Bicycle");
    ball->gameObject()->SetTag("Football");  // display index 21; the array holds 6
    left->MatchingToy(ball->gameObject(), 0);
    RunSeconds(1.05);
    EXPECT_EQ(Cargo(-1), (std::vector<std::string>{"Helmet", "Football"}));
    EXPECT_TRUE(Display("Left", "Helmet")->activeSelf()) << "the top stays as it was";
    // An unknown tag shows display 0.
    GoodsItem* odd = Place("Bicycle");
    odd->gameObject()->SetTag("Kite");
    // Display 0 of the toy slots is the helmet, so the fallback for an unknown tag is recognised
    // by it.
    EXPECT_EQ(left->DisplayOf("Kite"), Display("Left", "Helmet"));
}

// --- goods: taps and drags -----------------------------------------------------------

TEST_F(GoodsTest, ATapFliesTheGoodToARandomSlotAndEachSlotIsChosen) {
    // The slot is random, so the test counts over 30 taps. Ten per slot is the average; asking for
    // at least four leaves room for chance while still failing if one slot is hardly ever drawn.
    LoadBay(Kind::Food);
    std::map<std::string, int> chosen;
    for (int i = 0; i < 30; ++i) {
        GoodsItem* good = Place("Cake", {-4, -2.5f});
        Tap({-4, -2.5f});
        ASSERT_TRUE(good->m_Flying) << "tap " << i;
        ++chosen[good->m_Temp->name()];
        // The lock lasts 0.5 s. Without this wait the next tap would be ignored and its good would
        // not fly.
        RunSeconds(0.55);  // the tap lock
    }
    EXPECT_EQ(chosen.size(), 3u);
    for (auto& [point, n] : chosen) EXPECT_GE(n, 4) << point;
    // Lets the last good finish its flight and settle, since an entry is only written at the end
    // of settling.
    RunSeconds(2);
    EXPECT_EQ(Cargo(-1).size() + Cargo(0).size() + Cargo(1).size(), 30u) << "every tap loads one good";
}

TEST_F(GoodsTest, TheTapLockHoldsEveryGoodForHalfASecondAfterATap) {
    LoadBay(Kind::Food);
    GoodsItem* a = Place("Cake", {-4, -2.5f});
    GoodsItem* b = Place("Donuts", {-2, -2.5f});
    // The second tap follows within a few frames, well inside the half second. The lock is shared
    // by all goods, so a tap on one also blocks the other.
    Tap({-4, -2.5f});
    Tap({-2, -2.5f});
    EXPECT_TRUE(a->m_Flying);
    EXPECT_FALSE(b->m_Flying);
    EXPECT_EQ(b->_State, GS::Normal) << "the press was ignored too";
    // The frames used by the ignored tap come on top of this half second, so the lock is open
    // again when the next tap starts.
    RunSeconds(0.5);
    Tap({-2, -2.5f});
    EXPECT_TRUE(b->m_Flying);
}

TEST_F(GoodsTest, ADragLetGoOverTheTruckFliesIntoTheSlotUnderIt) {
    LoadBay(Kind::Food);
    GoodsItem* good = Place("Chocolate", {-4, -2.5f});
    // The let-go point lies at x 1.1, nearest the right slot at x 1. Unlike a tap, a drag has its
    // slot chosen by position and not at random, so the exact point can be checked.
    Drag({-4, -2.5f}, {1.1f, 0.9f});
    ASSERT_TRUE(good->m_Flying);
    EXPECT_EQ(good->m_Temp->name(), "R_Point");
    RunSeconds(2);
    EXPECT_EQ(Cargo(1), std::vector<std::string>{"Chocolate"});

    // Let go away from the truck it falls and waits to be picked up again.
    GoodsItem* other = Place("Cake", {-4, -2.5f});
    RunSeconds(0.6);
    Drag({-4, -2.5f}, {-3, 1});
    EXPECT_FALSE(other->m_Flying);
    EXPECT_EQ(other->_State, GS::Throw);
    // A dynamic body is moved by gravity again; a kinematic one would stay where the finger left
    // it.
    EXPECT_EQ(other->Body()->bodyType(), RigidbodyType2D::Dynamic);
}

TEST_F(GoodsTest, TheSlotUnderALetGoGoodFollowsTheBands) {
    LoadBay(Kind::Food);
    GoodsItem* good = Place("Cake");
    // The distance between neighbouring points, and the base of the bands: the centre reaches half
    // of it to each side. With 1 that is -0.5 to 0.5, both ends included, so -0.5 goes to the
    // centre and -0.51 to the left. Beyond that the outer slots take everything, however far out.
    ASSERT_FLOAT_EQ(good->m_FoodsDis, 1);
    SceneObject* probe = world().CreateObject("Probe");
    struct Case {
        float x;
        const char* point;
    } cases[] = {{-1.6f, "L_Point"}, {-0.51f, "L_Point"}, {-0.5f, "C_Point"},
                 {0.5f, "C_Point"},  {0.51f, "R_Point"},  {3, "R_Point"}};
    // The selection reads only the position of the object it is given and leaves its answer in the
    // good's m_Temp, so a bare probe is enough.
    for (auto& c : cases) {
        probe->transform()->SetPosition({c.x, 0, 0});
        good->AutomaticSelectLoadPoint(probe);
        EXPECT_EQ(good->m_Temp->name(), c.point) << "x = " << c.x;
    }
    // Unevenly spaced points leave a gap between the bands: the nearest point takes it.
    world().Find("R_Point")->transform()->SetPosition({3, 0.3f, 0});
    probe->transform()->SetPosition({1.2f, 0, 0});
    // The last case left m_Temp on the right point. Clearing it makes sure that the answer below
    // comes from this call and is not a leftover.
    good->m_Temp = nullptr;
    // The probe at 1.2 is 1.2 from the centre point and 1.8 from the moved right point, so the
    // centre wins.
    good->AutomaticSelectLoadPoint(probe);
    ASSERT_TRUE(good->m_Temp);
    EXPECT_EQ(good->m_Temp->name(), "C_Point");
}

TEST_F(GoodsTest, OneTapStartsOneFlightAndAHeldGoodIsLetGoUnderTheLock) {
    LoadBay(Kind::Food);
    GoodsItem* good = Place("Cake");
    // The handlers are called by hand to replay one touch in its order: press, move, release, and
    // then the click that the same touch also reports.
    good->OnPress(true);
    // Marks the touch as a drag, so the release is judged by where the good is.
    good->_OpenMove = true;
    good->transform()->SetPosition({0, 0.8f, 0});
    good->OnPress(false);  // over the truck: flies
    ASSERT_TRUE(good->m_Flying);
    good->OnClick();  // the click of the same touch
    // By now the good is flying, so neither the click nor this repeated release may start a second
    // flight.
    good->OnPress(false);
    RunSeconds(2);
    EXPECT_EQ(Cargo(0), std::vector<std::string>{"Cake"}) << "one flight, one entry";
    // A click picks a random slot, so a second flight could have landed in any of the three; the
    // other two lists are checked as well.
    EXPECT_EQ(Cargo(-1).size() + Cargo(1).size(), 0u);

    // Another good is held when some tap closes the lock; its let-go still counts.
    GoodsItem* held = Place("Donuts");
    held->OnPress(true);
    ASSERT_EQ(held->Body()->bodyType(), RigidbodyType2D::Kinematic);
    // Closes the lock by hand while the good is held. The lock may refuse new presses, but a
    // release has to pass, or the good would keep its kinematic body and never fall.
    data()._CanOnClickProp = false;
    held->OnPress(false);
    EXPECT_EQ(held->_State, GS::Throw);
    EXPECT_EQ(held->Body()->bodyType(), RigidbodyType2D::Dynamic) << "it falls instead of hanging in the air";
}

// --- picking out ---------------------------------------------------------------------

TEST_F(GoodsTest, PressingASlotPicksOutTheTopGoodAndShowsTheOneBelowLower) {
    LoadBay(Kind::Food);
    GoodsSlot* left = SlotOf(Kind::Food, "Left");
    left->MatchingFood(Place("Cake")->gameObject(), 0);
    RunSeconds(0.85);
    left->MatchingFood(Place("Donuts")->gameObject(), 0);
    RunSeconds(0.85);
    // Taken before the press, to see that the copy is registered exactly once.
    size_t registered = data().FoodsList.size();

    // This press goes through the input and the slot's collider, unlike the direct OnPress calls
    // further down.
    Input::TouchDown(0, Screen({-1, 0.4f}));
    RunFrames(1);
    // The last entry is the top good, so the donuts leave the list and the cake below becomes the
    // last. Its display is switched on again at the lowered place it was pushed to.
    EXPECT_EQ(Cargo(-1), std::vector<std::string>{"Cake"});
    EXPECT_FALSE(Display("Left", "Donuts")->activeSelf());
    EXPECT_TRUE(Display("Left", "Cake")->activeSelf());
    EXPECT_EQ(Display("Left", "Cake")->transform()->localPosition(), (Vec3{0, -0.2f, 0})) << "shown at _Down";
    ASSERT_TRUE(left->m_IsDrag);
    SceneObject* copy = left->m_InstanceFood.Get();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->tag(), "Donuts");
    EXPECT_EQ(copy->parent(), world().Find("NewInstFoods"));
    EXPECT_EQ(data().FoodsList.size(), registered + 1);
    EXPECT_EQ(left->m_FoodEvent->_State, GS::Drag);

    // A second press within 0.5 s picks nothing; the copy follows the finger to the right slot.
    left->OnPress(true);
    EXPECT_EQ(Cargo(-1), std::vector<std::string>{"Cake"});
    // Twenty frames lead the finger from (-1, 0.4) to (1.1, 0.9) in steps of 0.105 and 0.025, so
    // the copy has a path to follow and does not jump.
    for (int i = 1; i <= 20; ++i) {
        Input::TouchMove(0, Screen({-1 + 2.1f * i / 20, 0.4f + 0.5f * i / 20}));
        RunFrames(1);
    }
    // Gives the copy time to catch up with the resting finger before its position is compared.
    RunSeconds(0.3);
    Vec3 p = copy->transform()->position();

    EXPECT_NEAR(p.x, 1.1f, 0.01f);
    EXPECT_NEAR(p.y, 0.9f, 0.01f);
    Input::TouchUp(0, Screen({1.1f, 0.9f}));
    // Covers both the flight to the right slot and the 0.8 s of settling there, after which the
    // tag is back in a cargo list.
    RunSeconds(2.2);
    EXPECT_EQ(Cargo(1), std::vector<std::string>{"Donuts"}) << "re-dropped into another slot";
}

TEST_F(GoodsTest, PickingOutTheOnlyGoodEmptiesTheSlotAndLettingItGoOutsideSaddensTheDriver) {
    LoadBay(Kind::Food);
    GoodsSlot* c = SlotOf(Kind::Food, "Center");
    c->MatchingFood(Place("Cake")->gameObject(), 0);
    // Settling alone would need only 0.85 s. The rest is for the two second gate of the cheer:
    // while it is closed, the sad reaction at the let-go would be swallowed and _Switch could not
    // prove it.
    RunSeconds(2.1);  // settled, and the cheer's gate open again
    Input::TouchDown(0, Screen({0, 0.4f}));
    RunFrames(1);
    EXPECT_TRUE(Cargo(0).empty());
    EXPECT_FALSE(Display("Center", "Cake")->activeSelf());
    EXPECT_EQ(truck->_TruckState, Truck::TruckState::Intra);
    // Well away from the truck, so the release finds no slot and the good is thrown.
    Input::TouchMove(0, Screen({-3, 2}));
    RunSeconds(0.5);
    Input::TouchUp(0, Screen({-3, 2}));
    RunFrames(1);
    EXPECT_FALSE(c->m_IsDrag);
    EXPECT_EQ(c->m_FoodEvent->_State, GS::Throw);
    EXPECT_EQ(c->m_FoodEvent->Body()->bodyType(), RigidbodyType2D::Dynamic);
    // For a food the sad reaction comes with the let-go outside and not with the pick-out; it
    // closes the same gate that the cheer uses.
    EXPECT_FALSE(truck->_Switch());
    RunSeconds(2.05);
    EXPECT_TRUE(truck->_Switch());
    EXPECT_TRUE(Cargo(0).empty());
}

TEST_F(GoodsTest, APickOutCopiesOneTemplateAndAnEntryWithoutOneStays) {
    LoadBay(Kind::Food);
    GoodsSlot* r = SlotOf(Kind::Food, "Right");
    r->MatchingFood(Place("Cake")->gameObject(), 0);
    RunSeconds(0.85);
    r->MatchingFood(Place("Cake")->gameObject(), 0);
    RunSeconds(0.85);
    // Two templates match the tag: one copy comes out.
    r->PickTemplates().push_back(r->PickTemplates().front());
    size_t before = world().Find("NewInstFoods")->childCount();
    r->OnPress(true);
    EXPECT_EQ(world().Find("NewInstFoods")->childCount(), before + 1);
    r->OnPress(false);
    // Two cakes were loaded and one was picked out, so one entry is left. ASSERT, since the second
    // half of the test depends on it.
    ASSERT_EQ(Cargo(1), std::vector<std::string>{"Cake"});
    // A slot takes no new press within 0.5 s of the last one. Without the wait the press below
    // would be ignored for that reason and the missing template would not be tested.
    RunSeconds(0.55);

    // With no template there is nothing to hand to the finger. The pick-out must then change
    // nothing: entry, display and drag state stay, or the good would vanish from the bed without a
    // copy.
    r->PickTemplates().clear();
    Input::TouchDown(0, Screen({1, 0.4f}));
    RunFrames(1);
    EXPECT_EQ(Cargo(1), std::vector<std::string>{"Cake"});
    EXPECT_TRUE(Display("Right", "Cake")->activeSelf());
    EXPECT_FALSE(r->m_IsDrag);
}

TEST_F(GoodsTest, SlotsOfADrivingLevelOrOfAnotherKindIgnorePresses) {
    // The bay of the fruit scene: the food and toy behaviours of the slot stay out of it.
    LoadBay(Kind::Fruit);
    // List and current display are set by hand, which skips the flight and the settling and leaves
    // the slot as if one apple had been loaded.
    Cargo(-1) = {"Apple"};
    SlotOf(Kind::Fruit, "Left")->Current() = Display("Left", "Apple");
    // All three behaviours sit on the same slot object and receive this press. Each has to check
    // that the scene is of its own kind before it acts.
    Input::TouchDown(0, Screen({-1, 0.4f}));
    RunFrames(1);
    EXPECT_TRUE(Cargo(-1).empty()) << "picked out once, by the fruit slot only";
    EXPECT_FALSE(SlotOf(Kind::Food, "Left")->m_IsDrag);
    EXPECT_FALSE(SlotOf(Kind::Toy, "Left")->m_IsDrag);
    Input::TouchUp(0, Screen({-1, 0.4f}));
    RunFrames(1);
}

TEST_F(GoodsTest, EachLoadingSceneStartsWithTheTapLockOpen) {
    // The flag lives in the game data, which outlasts a scene, so it would stay closed into the
    // next bay and make every good there ignore presses unless loading opens it.
    App::MgrData()->_CanOnClickProp = false;  // a tap just before the last scene ended
    LoadBay(Kind::Toy);
    EXPECT_TRUE(App::MgrData()->_CanOnClickProp);
}

// --- the three kinds' differences ----------------------------------------------------

TEST_F(GoodsTest, TheKindsDifferInSettlingRegistrationAndPickOut) {
    // One row per kind, all run through the same steps, so the differences between the slot
    // classes stand side by side. Toys stand out: they settle more slowly, are not registered and
    // keep their copy outside NewInstFoods. Fruits alone sadden the driver at the pick-out.
    struct Case {
        Kind kind;
        const char* tag;
        float downTime;
        bool registered;  // the picked-out copy joins the kind's registry
        bool underNewInst;  // and moves under "NewInstFoods"
        RigidbodyType2D body;  // its body while it follows the finger
        bool sadOnPickOut;
    } cases[] = {
        {Kind::Food, "Cake", 0.8f, true, true, RigidbodyType2D::Kinematic, false},
        {Kind::Fruit, "Apple", 0.8f, true, true, RigidbodyType2D::Kinematic, true},
        {Kind::Toy, "Helmet", 1.0f, false, false, RigidbodyType2D::Kinematic, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.tag);
        LoadBay(c.kind);
        GoodsSlot* slot = SlotOf(c.kind, "Center");
        EXPECT_FLOAT_EQ(slot->_DownTime, c.downTime);
        slot->MatchingFood(Place(c.tag)->gameObject(), 20);
        float rotation = Display("Center", c.tag)->transform()->localRotation();
        EXPECT_FLOAT_EQ(rotation, 20);
        // Stops 0.05 s short of the settling time, and the next step ends 0.05 s past it, so the
        // entry has to appear in that 0.1 s.
        RunSeconds(c.downTime - 0.05f);
        EXPECT_TRUE(Cargo(0).empty());
        RunSeconds(0.1);
        ASSERT_EQ(Cargo(0), std::vector<std::string>{c.tag});
        // Lets the gate of the arrival's cheer open again. Otherwise _Switch would be false for
        // every kind and say nothing about the pick-out.
        RunSeconds(2);
        size_t foods = data().FoodsList.size(), fruits = data().FruitsList.size();
        Input::TouchDown(0, Screen({0, 0.4f}));
        RunFrames(1);
        ASSERT_TRUE(slot->m_InstanceFood);
        SceneObject* copy = slot->m_InstanceFood.Get();
        // Foods and fruits have separate registries. Adding up the growth of both lets one number
        // serve all kinds: 1 for a food or a fruit, 0 for a toy.
        size_t grown = data().FoodsList.size() - foods + data().FruitsList.size() - fruits;
        EXPECT_EQ(grown, c.registered ? 1u : 0u);
        EXPECT_EQ(copy->parent() == world().Find("NewInstFoods"), c.underNewInst);
        EXPECT_EQ(copy->GetComponent<Rigidbody2D>()->bodyType(), c.body);
        EXPECT_EQ(!truck->_Switch(), c.sadOnPickOut) << "the sad reaction took the gate";
        // Ends the touch, so the next kind's bay does not begin with a finger still down.
        Input::TouchUp(0, Screen({0, 0.4f}));
        RunFrames(1);
    }
}

TEST_F(GoodsTest, FruitsArriveUprightAndAreMatchedByTemplateName) {
    LoadBay(Kind::Fruit);
    auto* slot = static_cast<LoadingFruitEvent*>(SlotOf(Kind::Fruit, "Left"));
    FruitEvent* apple = Place<FruitEvent>("Apple");
    // Clicked directly. A fruit flies without a tilt, so its angle is exactly 0, and its body is
    // static as soon as the flight begins.
    apple->OnClick();
    EXPECT_EQ(apple->m_Angular, 0);
    EXPECT_EQ(apple->Body()->bodyType(), RigidbodyType2D::Static);
    // A template named like the tag serves the pick-out even when its own tag differs.
    RunSeconds(2);
    // Overwrites whatever the apple's own flight recorded, so the slot is known to hold a single
    // apple whichever slot the click chose.
    Cargo(-1) = {"Apple"};
    slot->Current() = Display("Left", "Apple");
    // Takes the tag away from the template, so only its name can still match. The copy's name
    // below shows which template was used.
    Templates::Get("Prefabs/TApple").Root()->SetTag("Untagged");
    EXPECT_TRUE(slot->LoseFruits("Apple"));
    EXPECT_EQ(slot->m_InstanceFood->name(), "Apple(Clone)");
}

TEST_F(GoodsTest, TruckContactsMoveGoodsToLayerEightAndOnlyTheStopSignFruitSquashes) {
    // What the first and second contact with the truck do. Food and fruit change layer at the
    // first contact, a toy only at the second. The squash counter runs for foods and toys, but for
    // fruits only with the type Stop_Sgin.
    struct Case {
        Kind kind;
        const char* tag;
        FruitEvent::FruitType fruit;
        int layerAfterFirst, layerAfterSecond;
        bool squash;
    } cases[] = {
        {Kind::Food, "Cake", {}, 8, 8, true},
        {Kind::Toy, "Helmet", {}, 0, 8, true},
        {Kind::Fruit, "Apple", FruitEvent::FruitType::Apple, 8, 8, false},
        {Kind::Fruit, "Banana", FruitEvent::FruitType::Stop_Sgin, 8, 8, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.tag);
        LoadBay(c.kind);
        GoodsItem* good = Place(c.tag);
        if (c.kind == Kind::Fruit) static_cast<FruitEvent*>(good)->_Type = c.fruit;
        App::MgrAudio()->Clear();
        // The contact is made up and sent straight to the good's event, so the number of contacts
        // is exact and does not depend on how the physics would bounce the good. Only the other
        // object is filled in.
        Collision2D hit;
        hit.gameObject = world().Find("Truck/Bed");
        Collider2DEvent::Get(good->gameObject())->Event_ColliderEnter2D(good->gameObject(), hit);
        EXPECT_EQ(good->gameObject()->layer(), c.layerAfterFirst);
        Collider2DEvent::Get(good->gameObject())->Event_ColliderEnter2D(good->gameObject(), hit);
        EXPECT_EQ(good->gameObject()->layer(), c.layerAfterSecond);
        // The counter ends at 2 after two contacts, or stays at 0 where the good does not squash.
        EXPECT_EQ(good->m_ColliderCount, c.squash ? 2 : 0);
    }
}

// --- dispensers and the catch zone ---------------------------------------------------

class DispenserTest : public GoodsTest {
protected:
    // A dispenser over the conveyor with its permanent child, drawing from the test goods.
    void LoadDispenser(Kind kind, const std::vector<std::string>& tags, const std::string& extra = "") {
        // Each kind has its own dispenser component with its own name for the template list; the
        // rest of the scene is the same for all three.
        std::string type = kind == Kind::Food ? "InitFood" : kind == Kind::Fruit ? "InitFruit" : "InitToy";
        std::string field = kind == Kind::Food ? "_FoodPrefabs" : kind == Kind::Fruit ? "_FruitPrefabs" : "_ToyPrefabs";
        std::string list;
        for (auto& t : tags) list += std::string(list.empty() ? "" : ",") + R"({"template": "Prefabs/T)" + t + R"("})";
        // The dispenser is spliced in behind the bay's other objects, so the text starts with a
        // comma. Anything passed as extra must do the same.
        LoadBay(kind,
                R"(, {"name": "Dispenser", "position": [-4, 2], "components": [{"type": ")" + type + R"(", ")" + field +
                    R"(": [)" + list + R"(]}], "children": [{"name": "Nozzle"}]})" + extra);
        dispenser = world().Find("Dispenser");
    }
    // Child 0 is the permanent nozzle, so a waiting good is child 1. Null means that nothing
    // waits.
    SceneObject* Waiting() { return dispenser->childCount() > 1 ? dispenser->GetChild(1) : nullptr; }
    SceneObject* dispenser = nullptr;
};

TEST_F(DispenserTest, KeepsExactlyOneGoodWaitingThatGrowsAndDrops) {
    LoadDispenser(Kind::Food, kFoods);
    ASSERT_EQ(dispenser->childCount(), 2u);
    SceneObject* good = Waiting();
    // A good starts at 0.6 of its size on a kinematic body, so it hangs in place while it grows.
    EXPECT_NEAR(good->transform()->localScale().x, 0.6f, 1e-5f);
    EXPECT_EQ(good->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(data().FoodsList.size(), 1u);
    RunSeconds(0.3);
    EXPECT_EQ(dispenser->childCount(), 2u) << "no second good while one waits";
    // 1.05 s in all, by which time the good has its full size and a dynamic body, and starts to
    // fall.
    RunSeconds(0.75);
    EXPECT_NEAR(good->transform()->localScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(good->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(good->transform()->position().x, -4);

    // Picked up (and let go again on the spot), the good has left: a new one pops out.
    Vec3 at = good->transform()->position();
    Tap({at.x, at.y});
    // The count alone is the same as before. Together with the next check it shows that the old
    // good left the dispenser and another took its place.
    EXPECT_EQ(dispenser->childCount(), 2u);
    EXPECT_NE(Waiting(), good);
}

TEST_F(DispenserTest, EveryKindCanComeTwiceInARowAndOnlyTheBoundIsDrawn) {
    // Four templates, drawn from [0, 6) of the fruit dispenser: min(6, 4) kinds.
    LoadDispenser(Kind::Fruit, {"Apple", "Banana", "Apple", "Banana"});
    std::set<std::string> twice;
    std::string last;
    for (int i = 0; i < 200; ++i) {
        SceneObject* good = Waiting();
        ASSERT_TRUE(good);
        EXPECT_TRUE(good->GetComponent<Rigidbody2D>()->freezeRotation()) << "fruits are made upright";
        // A repeat is noted when a good has the tag of the one before it. With two equally likely
        // tags about half of the 200 draws repeat, so both tags are sure to turn up in practice.
        if (good->tag() == last) twice.insert(last);
        last = good->tag();
        // Destroyed at once and not at the end of a frame, so the dispenser finds itself empty in
        // the next frame and refills.
        world().DestroyImmediate(good);
        RunFrames(1);
    }
    EXPECT_EQ(twice, (std::set<std::string>{"Apple", "Banana"}));
    // One good from loading and one after each of the 200 removals. Destroying a good does not
    // take its entry out of the registry.
    EXPECT_EQ(data().FruitsList.size(), 201u);

    // An empty dispenser makes nothing and says nothing twice.
    LoadDispenser(Kind::Toy, {});
    RunFrames(3);
    // Only the nozzle is there: an empty template list must be noticed before an index is drawn
    // from it.
    EXPECT_EQ(dispenser->childCount(), 1u);
}

TEST_F(DispenserTest, TheCatchZoneSwallowsWhatFallsIntoItAndANewGoodPopsOut) {
    LoadDispenser(
        Kind::Toy, kToys,
        R"(, {"name": "Catch", "position": [-4, -1], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 1]}, {"type": "HideProp"}]})");
    SceneObject* good = Waiting();
    RunSeconds(1.5);  // drops through the catch zone above the conveyor
    // The good is switched off and moved under the catch zone but not destroyed, so the pointer
    // taken before the fall can still be read. Leaving the dispenser's children is what lets the
    // next good pop out.
    EXPECT_FALSE(good->activeSelf());
    EXPECT_EQ(good->parent(), world().Find("Catch"));
    ASSERT_TRUE(Waiting());
    EXPECT_NE(Waiting(), good);
}

// --- the exit stops the food slots' settling -----------------------------------------

TEST_F(GoodsTest, LeavingTheFoodSceneDropsAFoodStillSettlingButAToyStillCounts) {
    for (Kind kind : {Kind::Food, Kind::Toy}) {
        LoadBay(kind);
        const char* tag = kind == Kind::Food ? "Cake" : "Helmet";
        SlotOf(kind, "Left")->MatchingFood(Place(tag)->gameObject(), 0);
        // Well inside the settling of both kinds, 0.8 s for the food and 1.0 s for the toy, so the
        // entry is still pending when the exit is taken.
        RunSeconds(0.3);
        SceneObject* exit = world().CreateObject("Exit");
        // The exit is built bare, without a button, and its LoadScene is called directly; only its
        // effect on a settling good matters here.
        exit->AddComponent<LoadFoodFinish>()->LoadScene();
        // 1.2 s after the arrival, past the settling time of either kind. An entry that is missing
        // now was dropped and is not just late.
        RunSeconds(0.9);
        EXPECT_EQ(Cargo(-1).size(), kind == Kind::Food ? 0u : 1u) << tag;
        // The cargo list outlives the scene, so it is emptied for the next kind.
        Cargo(-1).clear();
    }
}

TEST_F(GoodsTest, TheBedIsABodyOfItsOwnThatNeverRubsAgainstTheWheels) {
    // The parts overlap on purpose: the bed reaches down to y -0.3, while the wheel at -0.5 with
    // radius 0.44 reaches up to -0.06. Gravity is off for every body, so only a collision between
    // the two could move the wheel.
    WriteContent("Resources/Prefabs/BedTruck.template.json", R"({"name": "BedTruck", "tag": "Truck",
        "components": [{"type": "Truck", "_TruckBody": "BedTruck/Body", "_Trailer": "BedTruck/Body/Trailer", "_Wheels": ["BedTruck/Wheel"]}],
        "children": [
          {"name": "Body", "components": [{"type": "Rigidbody2D", "mass": 10, "gravityScale": 0}], "children": [
            {"name": "Trailer", "components": [{"type": "Rigidbody2D", "mass": 5, "gravityScale": 0},
                {"type": "FixedJoint2D", "connectedBody": "BedTruck/Body"}, {"type": "BoxCollider2D", "size": [2, 0.6]}]}]},
          {"name": "Wheel", "position": [0, -0.5], "components": [{"type": "Rigidbody2D", "mass": 1, "gravityScale": 0},
              {"type": "CircleCollider2D", "radius": 0.44}]}]})");
    SceneObject* t = world().Instantiate(Templates::Get("Prefabs/BedTruck").Root());
    // Enough frames for a push between the overlapping colliders to become visible as a moved
    // wheel.
    RunFrames(30);
    auto* bed = t->Find("Body/Trailer")->GetComponent<Collider2D>();
    auto* wheel = t->Find("Wheel")->GetComponent<Collider2D>();
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(bed, wheel));
    EXPECT_NEAR(t->Find("Wheel")->transform()->position().y, -0.5f, 1e-3f) << "not pushed out of the bed";
}

// --- the cargo a driving level shows -------------------------------------------------

TEST_F(GoodsTest, ALevelShowsTheLastGoodOfEachSlotAndSkipsWhatItCannotShow) {
    WriteContent(
        "Resources/Prefabs/BedTruck.template.json",
        std::string(
            R"({"name": "BedTruck", "tag": "Truck", "components": [{"type": "Truck", "_LeftLoadingPoint": "BedTruck/Bed/Left",
                     "_CenterLoadingPoint": "BedTruck/Bed/Center", "_RightLoadingPoint": "BedTruck/Bed/Right"}],
                   "children": [{"name": "Bed", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}], "children": [)") +
            [] {
                std::string s = Slot("Left", "L_Point", 0, -1) + "," + Slot("Center", "C_Point", 1, 0) + "," +
                    Slot("Right", "R_Point", 2, 1);
                // Slot writes its paths for a truck named Truck, and here they have to lead into
                // BedTruck. The new text is 13 characters long and contains the searched text
                // itself from its fourth character on, so the search must go on behind it;
                // otherwise it would find its own result again without end.
                for (size_t p = 0; (p = s.find("Truck/Bed/", p)) != std::string::npos; p += 13)
                    s.replace(p, 10, "BedTruck/Bed/");
                return s;
            }() +
            "]}]}");
    // Two goods per slot, so showing the last one can be told apart from showing the first.
    Cargo(-1) = {"Cake", "Donuts"};
    Cargo(0) = {"Apple", "Football"};  // the last one lies past the toy display array
    Cargo(1) = {"Helmet", "Kite"};  // not cargo
    WriteContent("scenes/level.scene.json", R"({"objects": [{"name": "Holder", "components": [{"type": "InitTruck",
        "_model": "Experience", "G_Truck": [{"template": "Prefabs/BedTruck"}]}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("level"));
    RunFrames(2);
    auto shown = [&](const std::string& slot) {
        std::vector<std::string> names;
        // Only active children with a wheel joint are displays in use; this leaves out the slot's
        // other children, such as its loading point.
        for (auto& c : world().Find("Holder/BedTruck(Clone)/Bed/" + slot)->children())
            if (c->activeSelf() && c->GetComponent<WheelJoint2D>()) names.push_back(c->name());
        return names;
    };
    EXPECT_EQ(shown("Left"), std::vector<std::string>{"Donuts"});
    // The last entry alone decides. Football has no display, and the slot stays empty instead of
    // falling back to the apple below it.
    EXPECT_TRUE(shown("Center").empty());
    EXPECT_TRUE(shown("Right").empty());
    auto* left = world().Find("Holder/BedTruck(Clone)/Bed/Left")->GetComponent<LoadingFoodsEvent>();
    EXPECT_EQ(left->_CurrentFood->name(), "Donuts");
    EXPECT_TRUE(world().Find("Holder/BedTruck(Clone)/Bed/Left/Donuts")->GetComponent<WheelJoint2D>()->isCreated())
        << "held on the bed by its joint";
    // A press on the bed in a level never takes the cargo off.
    left->OnPress(true);
    // The cargo lists carry over into the level, so a press and release here must leave both the
    // list and the drag state untouched.
    left->OnPress(false);
    EXPECT_FALSE(left->m_IsDrag);
    EXPECT_EQ(Cargo(-1), (std::vector<std::string>{"Cake", "Donuts"}));
}

}  // namespace
}  // namespace lh::test
