// The hints that show a child where to touch: the driving level's pointing hand and the
// loading scene's hand that drags a good onto the bed.
#include <gtest/gtest.h>

#include <functional>

#include "core/World.h"
#include "game/driving/DriveHint.h"
#include "game/frame/MgrData.h"
#include "game/goods/LoadHint.h"
#include "input/Input.h"
#include "io/Device.h"
#include "render/Camera.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"
#include "support/DrivingHelpers.h"

namespace lh::test {
namespace {

using namespace lh::test::driving;

std::shared_ptr<Sprite> Box(float w, float h) {
    auto s = std::make_shared<Sprite>();
    s->name = "box";
    s->texture = Texture::FromSize(static_cast<int>(w), static_cast<int>(h), "box");
    s->rect = {0, 0, w, h};
    return s;
}

// Sets up a tagged camera at the origin with the driving hint below it. The truck is left to the
// tests: they call MakeTruck themselves, run time forward, and send fingers through Input, so the
// hint reacts as it would to a real touch.
class DriveHintTest : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        SceneObject* camObj = world().CreateObject("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->transform()->SetPosition({0, 0, -10});
        cam = camObj->AddComponent<Camera>();
        // This is half the view height, so the camera sees y from -5 to 5. The hand must stay
        // within that range.
        cam->orthographicSize = 5;
        SceneObject* h = world().CreateObject("DriveHint");
        h->transform()->SetParent(camObj->transform(), false);
        hand = world().CreateObject("Hand");
        hand->transform()->SetParent(h->transform(), false);
        hand->AddComponent<SpriteRenderer>()->SetSprite(Box(160, 200));  // 1.6 x 2 units, pivot at its centre
        ring = world().CreateObject("Ring");
        ring->transform()->SetParent(h->transform(), false);
        ring->AddComponent<SpriteRenderer>()->SetSprite(Box(128, 128));
        hint = h->AddComponent<DriveHint>();
        // The references are set after AddComponent but before a frame has run, so the hint has
        // both parts by the time it first updates.
        hint->_Hand = hand;
        hint->_Ring = ring;
    }
    // Presses finger 0 at half the screen height and runs one frame, so the hint has seen the
    // touch when the caller checks it. An x below kW / 2 is the left half.
    void Touch(float x) {
        Input::TouchDown(0, {x, kH / 2});
        RunFrames(1);
    }
    // Must follow a Touch: it lifts the same finger 0, and the frame after it lets the idle time
    // begin.
    void Lift(float x) {
        Input::TouchUp(0, {x, kH / 2});
        RunFrames(1);
    }

    Camera* cam = nullptr;
    DriveHint* hint = nullptr;
    SceneObject* hand = nullptr;
    SceneObject* ring = nullptr;
};

// Brackets the four second wait from both sides, first from the start of the level and then from
// the moment a finger lifts.
TEST_F(DriveHintTest, ShowsAfterFourIdleSecondsAndGoesAtTheFirstTouch) {
    truck = MakeTruck();
    RunFrames(1);
    EXPECT_FALSE(hand->activeSelf()) << "hidden from the start";
    RunSeconds(3.8);
    EXPECT_FALSE(hint->IsShowing());
    // One frame, 3.8 s and 0.3 s add up to about 4.12 s, just past the limit.
    RunSeconds(0.3);
    ASSERT_TRUE(hint->IsShowing());
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_EQ(hint->ShownSide(), DriveHint::Side::Right);
    EXPECT_GT(hint->PressPoint().x, kW / 2) << "on the half that drives forward";

    Touch(kW * 0.3f);
    EXPECT_FALSE(hint->IsShowing()) << "any touch, on either half, takes it away";
    EXPECT_FALSE(hand->activeSelf());
    // Five seconds would be enough to bring the hint back if a held finger counted as idle time.
    RunSeconds(5);
    EXPECT_FALSE(hint->IsShowing()) << "never while a finger is held";
    Lift(kW * 0.3f);
    // The finger was held for five seconds before this. Had the idle time counted from the touch,
    // the hint would be up already.
    RunSeconds(3.5);
    EXPECT_FALSE(hint->IsShowing()) << "the idle time starts again when the finger lifts";
    RunSeconds(0.6);
    EXPECT_TRUE(hint->IsShowing());

    // The arrow keys are fingers too.
    Input::InjectKey(SDLK_LEFT, true);
    RunFrames(2);
    EXPECT_FALSE(hint->IsShowing());
    Input::InjectKey(SDLK_LEFT, false);
    RunFrames(1);
}

// Covers both directions: without player control the hint does not come up, and when control is
// taken away while it shows, it goes within a frame.
TEST_F(DriveHintTest, NeverShowsWhileTheLevelHasTheTruck) {
    truck = MakeTruck();
    for (CS state : {CS::Defult, CS::SystemController, CS::NoneController}) {
        SCOPED_TRACE(static_cast<int>(state));
        truck->_ControllerState = state;
        // Six seconds is well past the usual four, so it is the controller state that keeps the
        // hint hidden here.
        RunSeconds(6);
        EXPECT_FALSE(hint->IsShowing());
    }
    truck->_ControllerState = CS::PlayerController;
    RunSeconds(4.1);
    ASSERT_TRUE(hint->IsShowing());
    truck->_ControllerState = CS::SystemController;  // the finish gate takes over
    RunFrames(1);
    EXPECT_FALSE(hint->IsShowing());
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_EQ(truck->_TruckState, TS::Intra) << "the hint writes nothing into the truck";
}

// Fixes the order of the sides: right until the child has driven, then left, right, left.
TEST_F(DriveHintTest, AfterAFirstDriveTheHintsTakeTurnsWithTheLeftHalf) {
    truck = MakeTruck();
    RunSeconds(4.1);
    EXPECT_EQ(hint->ShownSide(), DriveHint::Side::Right);
    Touch(kW * 0.8f);  // the child drives
    Lift(kW * 0.8f);
    std::vector<DriveHint::Side> sides;
    for (int i = 0; i < 3; ++i) {
        RunSeconds(4.1);
        ASSERT_TRUE(hint->IsShowing());
        sides.push_back(hint->ShownSide());
        // Compares two yes or no answers, so the check fails if the hand presses on one half while
        // the hint names the other.
        EXPECT_EQ(hint->PressPoint().x < kW / 2, hint->ShownSide() == DriveHint::Side::Left);
        // The touch lands on the left half in each round, even when the hint pointed right. The
        // sides still alternate, so the turn does not depend on where the child touched.
        Touch(kW * 0.1f);
        Lift(kW * 0.1f);
    }
    EXPECT_EQ(sides,
              (std::vector<DriveHint::Side>{DriveHint::Side::Left, DriveHint::Side::Right, DriveHint::Side::Left}));
}

TEST_F(DriveHintTest, TheHandNeverCoversTheTruck) {
    truck = MakeTruck();
    // A tall load that reaches up into the sky where the hand would press on the right half
    // (x 2.5 to 9, y -1 to 4.5 in a 17.8 x 10 view around the origin).
    SceneObject* load = world().CreateObject("Load");
    // As a child of the body the load belongs to the truck's bounds. It moves along when the cases
    // below shift the truck.
    load->transform()->SetParent(truck->_TruckBody->transform(), false);
    load->transform()->SetPosition({5.75f, 1.75f, 0});
    load->AddComponent<SpriteRenderer>()->SetSprite(Box(650, 550));
    struct Case {
        const char* name;
        // At -30 the load spans x -27.5 to -21, far left of the view edge near -8.9, so the hand
        // has the whole view to itself.
        float truckX;
    } cases[] = {{"truck in the way", 0}, {"truck far away", -30}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        truck->gameObject()->transform()->SetPosition({c.truckX, 0, 0});
        RunSeconds(4.2);
        ASSERT_TRUE(hint->IsShowing());
        Rect truckBox, handBox;
        ASSERT_TRUE(DriveHint::TruckBounds(*truck, truckBox));
        ASSERT_TRUE(hand->GetComponent<SpriteRenderer>()->WorldBounds(handBox));
        EXPECT_FALSE(handBox.Overlaps(truckBox));
        const Rect view = cam->ViewBounds();
        EXPECT_GE(handBox.x, view.x);
        EXPECT_LE(handBox.x + handBox.w, view.x + view.w) << "and stays on the screen";
        EXPECT_GE(handBox.y, view.y);
        EXPECT_LE(handBox.y + handBox.h, view.y + view.h);
        // Takes the hint away so the next case waits from zero. It also counts as a drive, so the
        // second case gets the left half.
        Touch(kW * 0.8f);
        Lift(kW * 0.8f);
    }
}

// Reuses the camera and the touch helpers of the driving hint, but switches that hint off so that
// a touch or a wait acts on the loading hand alone.
class LoadHintTest : public DriveHintTest {
protected:
    void SetUp() override {
        DriveHintTest::SetUp();
        hint->SetEnabled(false);  // only the loading hand here
        truck = MakeTruck();
        truck->_ControllerState = CS::Defult;
        truck->gameObject()->transform()->SetPosition({4, -2, 0});
        SceneObject* h = world().CreateObject("LoadHint");
        loadHand = world().CreateObject("LoadHand");
        loadHand->transform()->SetParent(h->transform(), false);
        loadRing = world().CreateObject("LoadRing");
        loadRing->transform()->SetParent(h->transform(), false);
        offScreen = world().CreateObject("OffScreen");  // a car scrolled out of the view
        offScreen->transform()->SetPosition({-40, 0, 0});
        waiting = world().CreateObject("Waiting");
        waiting->transform()->SetPosition({-5, 1, 0});
        load = h->AddComponent<LoadHint>();
        load->_Hand = loadHand;
        load->_Ring = loadRing;
        // The off-screen car comes first on purpose: a hint that simply took the first entry would
        // point at something the child cannot see.
        load->_From = {offScreen, waiting};
    }
    Vec3 HandAt() const { return loadHand->transform()->position(); }

    LoadHint* load = nullptr;
    SceneObject *loadHand = nullptr, *loadRing = nullptr, *offScreen = nullptr, *waiting = nullptr;
};

// Follows one full drag: the hand starts on the good, reaches the bed at some point, and
// disappears at a touch.
TEST_F(LoadHintTest, AfterFiveSecondsWithAnEmptyBedTheHandDragsAWaitingGoodToTheBed) {
    RunSeconds(4.9);
    EXPECT_FALSE(load->IsShowing());
    RunSeconds(0.2);
    ASSERT_TRUE(load->IsShowing());
    EXPECT_EQ(load->Source(), waiting) << "the first waiting thing that is in view";
    EXPECT_TRUE(loadHand->activeSelf());
    EXPECT_NEAR(HandAt().x, -5, 0.01f) << "it presses on the good first";
    const Vec3 bed = truck->_CenterLoadingPoint->transform()->position();
    float closest = 1e9f;
    // Steps through a whole cycle at 60 frames a second and keeps the smallest distance, so the
    // test need not know at which moment the hand arrives.
    for (int i = 0; i < int(LoadHint::kCycleSeconds * 60); ++i) {
        RunFrames(1);
        closest = std::min(closest, Vec2::Distance(HandAt().xy(), bed.xy()));
    }
    EXPECT_LT(closest, 0.01f) << "and lets go on the bed";
    EXPECT_EQ(truck->_TruckState, TS::Intra) << "the hint moves nothing but itself";

    Touch(kW * 0.5f);
    EXPECT_FALSE(load->IsShowing());
    EXPECT_FALSE(loadHand->activeSelf());
    Lift(kW * 0.5f);
}

// The bed counts as loaded if any one of the three places is filled, so each is tried alone,
// before the hint shows and while it shows.
TEST_F(LoadHintTest, NothingShowsOnceSomethingIsLoaded) {
    MgrData* data = App::MgrData();
    struct Case {
        const char* name;
        std::function<void()> load, unload;
    } cases[] = {
        {"a good in the left slot", [&] { data->_TruckLoadingDataLeft.push_back("Cake"); },
         [&] { data->_TruckLoadingDataLeft.clear(); }},
        {"a good in the right slot", [&] { data->_TruckLoadingDataRight.push_back("Apple"); },
         [&] { data->_TruckLoadingDataRight.clear(); }},
        {"a car on the carrier", [&] { data->_LoadUpCarName = "Car_02(Clone)"; },
         [&] { data->_LoadUpCarName.clear(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.load();
        RunSeconds(6);
        EXPECT_FALSE(load->IsShowing());
        c.unload();  // picked out again: the bed is empty once more
        RunSeconds(5.1);
        EXPECT_TRUE(load->IsShowing());
        c.load();
        RunFrames(1);
        EXPECT_FALSE(load->IsShowing());
        // The data belongs to the app and outlives the round. Left filled, it would hide the hint
        // in the next case.
        c.unload();
    }
    // With nothing waiting in view there is nothing to show.
    waiting->SetActive(false);
    // The bed is empty again after the last unload, so the missing good is what keeps the hint
    // away.
    RunSeconds(6);
    EXPECT_FALSE(load->IsShowing());
}

}  // namespace
}  // namespace lh::test
