// Bridges, rocks and gravel, and the props of the driving levels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "anim/Animator.h"
#include "anim/ParticleSystem.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/obstacles/BalloonEvent.h"
#include "game/obstacles/BigStoneEvent.h"
#include "game/obstacles/BirdEvet.h"
#include "game/obstacles/BubbleEvent.h"
#include "game/obstacles/CloudMoveScripts.h"
#include "game/obstacles/DestroyGravel.h"
#include "game/obstacles/EnterGravelBridge.h"
#include "game/obstacles/ExperienceOrganEvent.h"
#include "game/obstacles/FireworksEvent.h"
#include "game/obstacles/GravelBridgeEvent.h"
#include "game/obstacles/GravelEvent.h"
#include "game/obstacles/LiftBridgeEvent.h"
#include "game/obstacles/StoneColliderTruckEvent.h"
#include "game/obstacles/StoneEvent.h"
#include "game/obstacles/UnilateralBridgeEvent.h"
#include "gui/TweenAlpha.h"
#include "gui/TweenPosition.h"
#include "gui/UICamera.h"
#include "input/Input.h"
#include "io/ResourceStore.h"
#include "physics/BoxCollider2D.h"
#include "physics/Collision2D.h"
#include "physics/Rigidbody2D.h"
#include "render/Camera.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"
#include "support/DrivingHelpers.h"

namespace lh::test {
namespace {

using namespace lh::test::driving;

// Common ground for the obstacle tests: a truck, short sound clips, and the four colliders that
// obstacles tell apart. Most tests call an obstacle's trigger or contact method directly with one
// of them and then run time forward, so the outcome does not depend on driving the truck into
// place.
class ObstaclesTest : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        for (const char* clip : {"bridge_change", "track_change", "rock_crack", "rocks_hit", "rock_hit", "ballon_break",
                                 "popping_bubble", "wing_flaps", "fireworks_1", "fireworks_2", "fireworks_3"})
            WriteClip(clip, 0.5);
        truck = MakeTruck();
        // The wheel list runs from rear to front: index 0 is the rear wheel and index 1 the front
        // one.
        front = truck->_Wheels[1]->GetComponent<Collider2D>();
        rear = truck->_Wheels[0]->GetComponent<Collider2D>();
        cab = truck->_TruckBody->GetComponent<Collider2D>();
        bed = truck->_Trailer->GetComponent<Collider2D>();
    }

    // A camera tagged "MainCamera" with the GUI input, looking at the origin.
    Camera* MakeCamera() {
        SceneObject* o = world().CreateObject("Main Camera");
        // Tests and behaviours look the camera up by this tag, and the lift test fetches the
        // UICamera through it.
        o->SetTag("MainCamera");
        o->transform()->SetPosition({0, 0, -10});
        o->AddComponent<UICamera>();
        auto* c = o->AddComponent<Camera>();
        c->orthographicSize = 5;
        return c;
    }
    // A one-unit square sprite on a new object, so the object can be seen.
    SpriteRenderer* Visible(SceneObject* o) {
        // At 100 pixels to the unit this is exactly one unit square, enough for the camera to see
        // the object.
        auto s = std::make_shared<Sprite>();
        s->name = "square";
        s->texture = Texture::FromSize(100, 100, "square");
        s->rect = {0, 0, 100, 100};
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(s);
        return r;
    }
    // A controller whose states end by calling `method` (when given) and return to "Rest".
    void Controller(const std::string& name, const std::vector<std::pair<std::string, std::string>>& states) {
        // "Rest" is the default state and loops without events, so nothing is called until a
        // behaviour plays one of the other states.
        std::string list = R"({"name": "Rest", "clip": {"length": 1, "loop": true}})";
        for (auto& [state, method] : states) {
            // The event sits at 0.3 s, the very end of the 0.3 s clip. Tests therefore wait 0.4 s
            // for a method that an animation calls when it ends.
            std::string events =
                method.empty() ? "" : R"(, "events": [{"time": 0.3, "function": ")" + method + R"("}])";
            list += R"(, {"name": ")" + state + R"(", "next": "Rest", "clip": {"length": 0.3)" + events + "}}";
        }
        WriteContent("anim/" + name + ".controller.json", R"({"defaultState": "Rest", "states": [)" + list + "]}");
    }
    // The controller file must have been written by Controller first, since it is loaded here by
    // name.
    Animator* AnimatorOn(SceneObject* o, const std::string& controller) {
        auto* a = o->AddComponent<Animator>();
        a->SetController(ResourceStore::Load<AnimatorController>("anim/" + controller));
        return a;
    }
    // The counter puts each new trigger ten units further left: -300, -310, -320 and so on, at
    // height 300. They touch neither each other nor the truck, and tests send their events by
    // hand. The position is a world position, so a parent does not shift it.
    SceneObject* Trigger(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = world().CreateObject(name, parent);
        o->transform()->SetPosition({-300.0f - 10.0f * m_Triggers++, 300, 0});
        o->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
        return o;
    }
    // Fills in only the collider and its object. The contact has no points or speed, so it suits
    // behaviours that just ask who hit them.
    static Collision2D ContactWith(Collider2D* c) {
        Collision2D k;
        k.collider = c;
        k.gameObject = c->gameObject();
        return k;
    }
    // The finger stays down after the call, which is how tests show what the truck does when
    // control returns to the child. An x of 1000 lies on the half that drives forward, and 100 on
    // the half that reverses.
    void HoldFinger(float x) {
        Input::TouchDown(0, {x, 300});
        RunFrames(1);
    }
    // IsPlaying can only tell that a sound is heard. Counting the objects also shows whether it
    // was started twice. Without an audio root the answer is 0.
    int Sources(const std::string& clip) {
        // Every overlapping one-shot has an object of its own under the audio root.
        Transform* root = App::MgrAudio()->AudioRoot.Get();
        int n = 0;
        // Each comparison adds 1 for a matching name and 0 otherwise.
        for (size_t i = 0; root && i < root->childCount(); ++i)
            n += root->GetChild(i)->gameObject()->name() == "Audio:" + clip;
        return n;
    }

    Collider2D *front = nullptr, *rear = nullptr, *cab = nullptr, *bed = nullptr;
    int m_Triggers = 0;
};

// --- the lift bridge ----------------------------------------------------------------

struct LiftRig {
    // The truck's parent before the lift, kept so a test can check that the truck comes back to
    // it.
    SceneObject* holder;
    SceneObject* platform;
    SceneObject *right, *left, *upRoad, *downRoad;
    LiftBridgeEvent* bridge;
};

// The lift is tested by entering its triggers and then comparing the platform's height with its
// two rest heights, 2 and 6.
class LiftBridgeTest : public ObstaclesTest {
protected:
    // Builds a whole lift and runs one frame so the bridge starts with all its fields set. Each
    // call also makes a camera and moves the truck under a new holder, so a second call in one
    // test leaves the first rig standing.
    LiftRig MakeLift(LiftBridgeEvent::LiftBridgeType type, LiftBridgeEvent::LiftState state, float liftTime = 4) {
        LiftRig r;
        MakeCamera();
        r.holder = world().CreateObject("TruckHolder");
        truck->transform()->SetParent(r.holder->transform(), true);
        SceneObject* root = world().CreateObject("LiftBridge");
        r.platform = world().CreateObject("Platform", root);
        // The lower rest height is 2. With the offset of 4 set below, the upper one is 2 + 4 = 6.
        r.platform->transform()->SetLocalPosition({10, 2, 0});
        r.right = Trigger("Right", r.platform);
        r.left = Trigger("Left", r.platform);
        r.upRoad = Trigger("UpRoad", root);
        r.downRoad = Trigger("DownRoad", root);
        r.bridge = root->AddComponent<LiftBridgeEvent>();
        r.bridge->_LiftBridge = r.platform;
        r.bridge->_Right_Trigger = r.right;
        r.bridge->_Left_Trigger = r.left;
        r.bridge->_UpRoad_Trigger = r.upRoad;
        r.bridge->_DownRoad_Trigger = r.downRoad;
        r.bridge->_Type = type;
        r.bridge->_State = state;
        r.bridge->_LiftTime = liftTime;
        r.bridge->_Bridge_OffestY = 4;
        RunFrames(1);
        return r;
    }
    // Goes through the relay on the trigger object, the way the bridge receives its wheel
    // contacts.
    static void Enter(SceneObject* trigger, Collider2D* wheel) {
        Collider2DEvent::Get(trigger)->OnTriggerEnter2D(wheel);
    }
    float PlatformY(const LiftRig& r) { return r.platform->transform()->localPosition().y; }
};

// A lowered bridge can only go up, which the right trigger starts, and a raised one can only go
// down, from the left trigger. The road triggers stay hidden for this type.
TEST_F(LiftBridgeTest, UpAndDownBridgeShowsOnlyTheTriggerOfTheOppositeLift) {
    struct Case {
        LiftBridgeEvent::LiftState state;
        bool right, left;
    } cases[] = {{LiftBridgeEvent::LiftState::Down, true, false}, {LiftBridgeEvent::LiftState::Up, false, true}};
    for (auto& c : cases) {
        LiftRig r = MakeLift(LiftBridgeEvent::LiftBridgeType::UpAndDown_Bridge, c.state);
        EXPECT_EQ(r.right->activeSelf(), c.right);
        EXPECT_EQ(r.left->activeSelf(), c.left);
        EXPECT_FALSE(r.upRoad->activeSelf());
        EXPECT_FALSE(r.downRoad->activeSelf());
    }
}

// Walks through a full round trip: control and parent pass to the lift, come back at the end, and
// the same happens on the way down.
TEST_F(LiftBridgeTest, LiftTakesTheTruckUpIgnoresTriggersMeanwhileAndHandsItBackToItsHolder) {
    LiftRig r = MakeLift(LiftBridgeEvent::LiftBridgeType::UpAndDown_Bridge, LiftBridgeEvent::LiftState::Down);
    UICamera* ui = world().FindWithTag("MainCamera")->GetComponent<UICamera>();
    // Held from before the lift until after it, so the truck can be seen to drive on by itself
    // when it is handed back.
    HoldFinger(1000);

    Enter(r.right, rear);  // the right trigger answers the front wheel only
    EXPECT_FALSE(r.bridge->lifting());
    Enter(r.right, front);
    EXPECT_TRUE(r.bridge->lifting());
    EXPECT_EQ(truck->_ControllerState, CS::SystemController);
    EXPECT_EQ(truck->_TruckState, TS::Brakehand);
    EXPECT_EQ(truck->transform()->parent(), r.platform->transform()) << "the truck rides on the platform";
    EXPECT_FALSE(ui->enabled());
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("bridge_change"));
    EXPECT_EQ(truck->_TruckAudio, Truck::TruckAudio::Engine_Brakehand);
    // The state and the visible trigger change when the lift starts, not when it arrives. That is
    // why the other trigger can already be touched on the way up.
    EXPECT_EQ(r.bridge->_State, LiftBridgeEvent::LiftState::Up);
    EXPECT_TRUE(r.left->activeSelf());
    EXPECT_FALSE(r.right->activeSelf());

    RunSeconds(1.5);
    EXPECT_EQ(truck->_TruckAudio, Truck::TruckAudio::Engine_Close);
    float mid = PlatformY(r);
    // Wide bounds: the point is that the platform has left 2 and has not reached 6 yet.
    EXPECT_GT(mid, 2.5f);
    EXPECT_LT(mid, 6.0f);
    // The rear wheel meets the newly shown left trigger mid-lift: no second lift starts.
    Enter(r.left, rear);
    // A second lift would have turned the state back to Down, so an unchanged Up proves that the
    // contact was ignored.
    EXPECT_EQ(r.bridge->_State, LiftBridgeEvent::LiftState::Up);

    // Together with the 1.5 s above this makes 4.1 s, just past the lift time of 4 s.
    RunSeconds(2.6);
    EXPECT_FALSE(r.bridge->lifting());
    EXPECT_FLOAT_EQ(PlatformY(r), 6) << "the lift ends at the upper rest height";
    EXPECT_EQ(truck->transform()->parent(), r.holder->transform()) << "back under the holder, not the scene root";
    EXPECT_EQ(truck->_ControllerState, CS::PlayerController);
    EXPECT_EQ(truck->_TruckAudio, Truck::TruckAudio::Engine_Start);
    EXPECT_TRUE(ui->enabled());
    EXPECT_EQ(truck->_TruckState, TS::Forward) << "the held finger drives on";

    // Reversing onto the left trigger lowers it again, to the lower rest height.
    Enter(r.left, rear);
    EXPECT_EQ(r.bridge->_State, LiftBridgeEvent::LiftState::Down);
    EXPECT_TRUE(r.right->activeSelf());
    EXPECT_FALSE(r.left->activeSelf());
    RunSeconds(4.2);
    EXPECT_FLOAT_EQ(PlatformY(r), 2);
    EXPECT_EQ(truck->_ControllerState, CS::PlayerController);
}

// The platform needs only half a second here, yet the truck is kept until one second has passed.
// The two waits end at 0.95 s and 1.05 s, one on each side of it.
TEST_F(LiftBridgeTest, ShortLiftHandsBackAfterTheFirstSecond) {
    LiftRig r = MakeLift(LiftBridgeEvent::LiftBridgeType::UpAndDown_Bridge, LiftBridgeEvent::LiftState::Down, 0.5f);
    Enter(r.right, front);
    RunSeconds(0.95);
    EXPECT_TRUE(r.bridge->lifting());
    RunSeconds(0.1);
    EXPECT_FALSE(r.bridge->lifting());
    EXPECT_EQ(truck->_ControllerState, CS::PlayerController);
    EXPECT_EQ(truck->_TruckState, TS::Intra) << "no finger: the truck rolls";
    EXPECT_FLOAT_EQ(PlatformY(r), 6);
}

// The road triggers do not carry the truck. They put the platform at the right height for the side
// it comes from, so no time passes between a contact and its check.
TEST_F(LiftBridgeTest, UpBridgeRoadTriggersSetTheLevelAtOnceForTheFrontWheel) {
    LiftRig r = MakeLift(LiftBridgeEvent::LiftBridgeType::Up_Bridge, LiftBridgeEvent::LiftState::Down);
    EXPECT_TRUE(r.upRoad->activeSelf());
    Enter(r.upRoad, rear);
    EXPECT_FLOAT_EQ(PlatformY(r), 2) << "only the front wheel counts";
    Enter(r.upRoad, front);
    EXPECT_FLOAT_EQ(PlatformY(r), 6);
    EXPECT_EQ(r.bridge->_State, LiftBridgeEvent::LiftState::Up);
    // Once raised, this type offers no trigger at all, unlike the two-way bridge, which would show
    // the left one.
    EXPECT_FALSE(r.right->activeSelf());
    EXPECT_FALSE(r.left->activeSelf());
    Enter(r.upRoad, front);  // already up: stays
    EXPECT_FLOAT_EQ(PlatformY(r), 6);
    Enter(r.downRoad, front);
    EXPECT_FLOAT_EQ(PlatformY(r), 2);
    EXPECT_EQ(r.bridge->_State, LiftBridgeEvent::LiftState::Down);
    EXPECT_TRUE(r.right->activeSelf());
    EXPECT_FALSE(r.left->activeSelf());

    // Going up, an up-only bridge shows no trigger afterwards.
    Enter(r.right, front);
    // Checked straight after the lift starts: the right trigger hides itself and the left one
    // stays away, so the truck cannot call the bridge down again.
    EXPECT_FALSE(r.left->activeSelf());
    EXPECT_FALSE(r.right->activeSelf());
    EXPECT_EQ(truck->_ControllerState, CS::SystemController);
}

// --- the one-sided bridge ------------------------------------------------------------

class UnilateralBridgeTest : public ObstaclesTest {
protected:
    void SetUp() override {
        ObstaclesTest::SetUp();
        SceneObject* root = world().CreateObject("Unilateral");
        deck = world().CreateObject("Deck", root);
        target = world().CreateObject("Target", root);
        // The deck points from its own origin at this spot, so the target's height sets the angle:
        // at 5.4 it is atan(5.4 / 20), about 15.1 degrees.
        target->transform()->SetLocalPosition({20, 5.4f, 0});
        left = world().CreateObject("LeftEnd", root);
        right = world().CreateObject("RightEnd", root);
        left->transform()->SetPosition({0, 0, 0});
        // The ends lie ten units apart along x, so each unit the wheel travels lowers the deck by
        // a tenth of its full height.
        right->transform()->SetPosition({10, 0, 0});
        trigger = Trigger("Trigger", root);
        bridge = root->AddComponent<UnilateralBridgeEvent>();
        bridge->_Bridge = deck;
        bridge->_Target = target;
        bridge->_Trigger = trigger;
        bridge->_Left = left->transform();
        bridge->_Right = right->transform();
        // The bridge measures the distance between its ends when it starts, so the ends have to be
        // in place before this frame.
        RunFrames(1);
    }
    void Enter(Collider2D* c) { Collider2DEvent::Get(trigger)->OnTriggerEnter2D(c); }
    void Exit(Collider2D* c) { Collider2DEvent::Get(trigger)->OnTriggerExit2D(c); }
    SceneObject *deck, *target, *left, *right, *trigger;
    UnilateralBridgeEvent* bridge;
};

// The front wheel's contact starts the tipping, but the height follows the first entry of the
// wheel list, the wheel the fixture calls rear.
TEST_F(UnilateralBridgeTest, DeckFollowsTheFirstWheelFromFullHeightToFlat) {
    EXPECT_FLOAT_EQ(bridge->m_Distance, 10);
    truck->_TruckState = TS::Forward;
    Enter(front);
    EXPECT_TRUE(bridge->m_IsRotate);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("track_change"));
    struct Case {
        // The height falls evenly from 5.4 at x 0 to 0 at x 10 and is held at those values
        // outside. Half way, at 5, it is 5.4 * (1 - 5 / 10) = 2.7.
        float wheelX, height;
    } cases[] = {{-3, 5.4f}, {0, 5.4f}, {5, 2.7f}, {10, 0}, {14, 0}};
    for (auto& c : cases) {
        truck->_Wheels[0]->transform()->SetPosition({c.wheelX, 0, 0});
        // Called directly instead of running a frame, so that the truck cannot move the wheel away
        // from where the test has just put it.
        bridge->Update();
        EXPECT_NEAR(target->transform()->localPosition().y, c.height, 1e-4f) << "wheel at " << c.wheelX;
        float angle = std::atan2(c.height, 20.0f) * 180.0f / 3.14159265f;
        EXPECT_NEAR(deck->transform()->localRotation(), angle, 1e-3f) << "wheel at " << c.wheelX;
    }
    Exit(front);
    EXPECT_FALSE(bridge->m_IsRotate);
    truck->_Wheels[0]->transform()->SetPosition({5, 0, 0});
    bridge->Update();
    // With the wheel back at 5 a bridge that was still tipping would give 2.7.
    EXPECT_NEAR(target->transform()->localPosition().y, 0, 1e-4f) << "the deck keeps its last angle";
}

// Plays a sequence that shares the bridge's count of wheels, so the order of the steps matters:
// the third one scares only because the second has reset the count.
TEST_F(UnilateralBridgeTest, OnlyTheFirstWheelInWhileDrivingForwardMakesTheDriverNervous) {
    struct Step {
        Collider2D* wheel;
        bool exit;
        TS state;
        bool nervous;
    } steps[] = {{nullptr, false, TS::Back, false},  // reversing in: no scare (the wheel is set below)
                 {nullptr, true, TS::Back, false},  // the front wheel leaves: count again
                 {nullptr, false, TS::Forward, true},  // forward: the first wheel scares
                 {nullptr, false, TS::Forward, false}};
    // The wheels are filled in here, after the table. The truck is reversing in the first step, so
    // its rear wheel comes in first.
    steps[0].wheel = rear;
    steps[1].wheel = front;
    steps[2].wheel = front;
    steps[3].wheel = rear;
    for (auto& s : steps) {
        truck->_TruckState = s.state;
        // The driver is calmed before each step, so a nervous face can only come from that step.
        truck->_PlayerState = PS::Driving;
        if (s.exit) Exit(s.wheel);
        else Enter(s.wheel);
        EXPECT_EQ(truck->_PlayerState == PS::Nervous, s.nervous) << s.wheel->gameObject()->name();
        truck->_PlayerState = PS::Driving;
    }
    // A middle wheel counts like the others.
    SceneObject* middle = world().CreateObject("轮胎_C");
    middle->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    // Resets the count once more; otherwise the middle wheel would be a later wheel and scare
    // nobody. The truck is still set to Forward from the last step.
    Exit(front);
    Enter(middle->GetComponent<Collider2D>());
    EXPECT_EQ(truck->_PlayerState, PS::Nervous);

    HoldFinger(1000);
    // Puts the truck out of gear while the finger stays down. Only the delayed re-check can then
    // bring it back to Forward.
    truck->_TruckState = TS::Intra;
    RunSeconds(1.25);
    EXPECT_EQ(truck->_TruckState, TS::Forward) << "the re-check after 1.2 s";
    EXPECT_EQ(truck->_PlayerState, PS::Driving);
}

// The deck must keep its height when there is nothing to work it out from. Both reasons are tried
// one at a time.
TEST_F(UnilateralBridgeTest, TippingIsSkippedWithoutWheelsOrWithoutADistance) {
    truck->_TruckState = TS::Forward;
    Enter(front);
    right->transform()->SetPosition({0, 0, 0});
    bridge->Start();  // measured again: no distance
    EXPECT_EQ(bridge->m_Distance, 0);
    truck->_Wheels[0]->transform()->SetPosition({3, 0, 0});  // beyond the end: a division would flatten it
    bridge->Update();
    EXPECT_FLOAT_EQ(target->transform()->localPosition().y, 5.4f);
    EXPECT_TRUE(std::isfinite(deck->transform()->localRotation()));

    right->transform()->SetPosition({10, 0, 0});
    // Restores a usable distance by hand, so the empty wheel list is the one thing left that can
    // stop the tipping.
    bridge->m_Distance = 10;
    truck->_Wheels.clear();
    bridge->Update();
    EXPECT_FLOAT_EQ(target->transform()->localPosition().y, 5.4f);
}

// --- the gravel bridge ---------------------------------------------------------------

class GravelBridgeTest : public ObstaclesTest {
protected:
    // Needs at least two stones, because the first two children are taken as left and centre
    // without a check. With exactly two, the right stone stays unset, which one test relies on.
    GravelBridgeEvent* MakeBridge(const std::string& name, int stones) {
        SceneObject* root = world().CreateObject(name);
        SceneObject* gravels = world().CreateObject("Gravels", root);
        // This collider is the road across the stones. It goes when the bridge falls.
        gravels->AddComponent<BoxCollider2D>();
        for (int i = 0; i < stones; ++i) {
            SceneObject* s = world().CreateObject("Stone" + std::to_string(i), gravels);
            // Stone i rests at x = i and height 0, so a sag can be read straight from its
            // position.
            s->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
            auto* rb = s->AddComponent<Rigidbody2D>();
            rb->SetBodyType(RigidbodyType2D::Kinematic);
            rb->SetGravityScale(0);  // a fallen stone stays where it was, to be measured
        }
        auto* b = root->AddComponent<GravelBridgeEvent>();
        b->_Gravels = gravels;
        b->_Trigger = Trigger("Trigger", root);
        b->_LeftGravel = gravels->GetChild(0);
        b->_CenterGravel = gravels->GetChild(1);
        if (stones > 2) b->_RightGravel = gravels->GetChild(2);
        return b;
    }
    // A stone is kinematic while it is part of the bridge. Turning dynamic is what lets it fall,
    // so the body type tells the two apart without waiting for it to move.
    static bool Falling(GravelBridgeEvent* b, size_t i) {
        return b->_Gravels->GetChild(i)->GetComponent<Rigidbody2D>()->bodyType() == RigidbodyType2D::Dynamic;
    }
    static Vec3 At(const Ref<SceneObject>& o) { return o->transform()->localPosition(); }
};

// Entering and leaving are answered by different wheels: the front one presses the stones down,
// and the rear one leaving lets them go. The other wheel is sent first each time to show that it
// does nothing.
TEST_F(GravelBridgeTest, FrontWheelSagsTheMiddleStonesAndTheRearWheelLeavingDropsThemInTurn) {
    GravelBridgeEvent* b = MakeBridge("Bridge", 5);
    RunFrames(1);
    auto* relay = Collider2DEvent::Get(b->_Trigger.Get());
    relay->OnTriggerEnter2D(rear);
    EXPECT_FALSE(b->isCollapse);
    relay->OnTriggerEnter2D(front);
    relay->OnTriggerEnter2D(front);  // twice: twice as deep
    EXPECT_TRUE(b->isCollapse);
    // One sag moves the outer stones 0.06 apart and lowers them by 0.1. Two give -0.12 and -0.2
    // for the left stone and 2 + 0.12 for the right, while the centre keeps its x of 1.
    EXPECT_NEAR(At(b->_LeftGravel).x, -0.12f, 1e-5f);
    EXPECT_NEAR(At(b->_LeftGravel).y, -0.2f, 1e-5f);
    EXPECT_NEAR(At(b->_CenterGravel).x, 1, 1e-5f);
    EXPECT_NEAR(At(b->_CenterGravel).y, -0.2f, 1e-5f);
    EXPECT_NEAR(At(b->_RightGravel).x, 2.12f, 1e-5f);
    EXPECT_FALSE(Falling(b, 3));

    relay->OnTriggerExit2D(front);  // only the rear wheel leaving counts
    EXPECT_FALSE(b->isDrop);
    relay->OnTriggerExit2D(rear);
    EXPECT_TRUE(b->isDrop);
    EXPECT_FALSE(b->_Gravels->GetComponent<Collider2D>()->enabled()) << "the road goes";
    // The stones that are not named as left, centre or right fall at once together with the left
    // one. Centre and right follow one after the other.
    EXPECT_TRUE(Falling(b, 3));
    EXPECT_TRUE(Falling(b, 4));
    EXPECT_TRUE(Falling(b, 0));
    EXPECT_FALSE(Falling(b, 1));
    // The trigger's reference turns empty once the object has been removed, which takes a frame.
    RunFrames(1);
    EXPECT_FALSE(b->_Trigger) << "a fallen bridge has no trigger";
    RunSeconds(0.07);
    EXPECT_TRUE(Falling(b, 1));
    EXPECT_FALSE(Falling(b, 2));
    RunSeconds(0.07);
    EXPECT_TRUE(Falling(b, 2));
}

// Two things at once: the drop can be started without a wheel, and a bridge without a right stone
// still drops completely.
TEST_F(GravelBridgeTest, GravelsDownMarksTheBridgeItselfRunsOnceAndCopesWithFewStones) {
    GravelBridgeEvent* b = MakeBridge("Small", 2);
    RunFrames(1);
    b->GravelsDown();
    EXPECT_TRUE(b->isDrop) << "called from outside the rear wheel's exit too";
    // The first call switched the road off. Switching it on again makes a second run visible,
    // since that would switch it off once more.
    b->_Gravels->GetComponent<Collider2D>()->SetEnabled(true);
    b->GravelsDown();
    EXPECT_TRUE(b->_Gravels->GetComponent<Collider2D>()->enabled()) << "a second call does nothing";
    RunSeconds(0.3);
    EXPECT_TRUE(Falling(b, 0));
    EXPECT_TRUE(Falling(b, 1));
}

// The three bridges stand for the three states the countdown can meet: already fallen, sagged but
// standing, and untouched.
TEST_F(GravelBridgeTest, CountdownDropsEveryBridgeNotYetLeftInOrderOnce) {
    GravelBridgeEvent* left = MakeBridge("Left", 3);
    GravelBridgeEvent* sagged = MakeBridge("Sagged", 3);
    GravelBridgeEvent* ahead = MakeBridge("Ahead", 3);
    SceneObject* gate = Trigger("Countdown");
    auto* countdown = gate->AddComponent<EnterGravelBridge>();
    countdown->_Gravels = {left, sagged, ahead};
    RunFrames(1);
    left->GravelsDown();
    // Lowers the stones one step, by 0.1. The flag is set by hand on the next line so the
    // countdown finds this bridge already sagged.
    sagged->GravelsCollapse();
    sagged->isCollapse = true;

    countdown->OnTriggerEnter2D(rear);
    EXPECT_TRUE(gate->GetComponent<Collider2D>()->enabled()) << "only the front wheel starts it";
    countdown->OnTriggerEnter2D(front);
    EXPECT_FALSE(gate->GetComponent<Collider2D>()->enabled());
    countdown->OnTriggerEnter2D(front);  // ignored: it runs once
    // The two waits end at 2.9 s and 3.05 s, on either side of the three second countdown. The
    // bridge that had fallen earlier adds no delay.
    RunSeconds(2.9);
    EXPECT_FALSE(sagged->isDrop);
    RunSeconds(0.15);
    EXPECT_TRUE(sagged->isDrop);
    EXPECT_FALSE(ahead->isDrop);
    RunSeconds(0.07);  // 0.1 s after the second bridge fell
    EXPECT_NEAR(At(ahead->_CenterGravel).y, -0.1f, 1e-5f) << "a bridge never reached sags first";
    EXPECT_FALSE(ahead->isDrop);
    // About 3.22 s in. The untouched bridge gets a further tenth of a second between its sag and
    // its fall.
    RunSeconds(0.1);
    EXPECT_TRUE(ahead->isDrop);
    // One step down reads -0.1, and a second sag would have made it -0.2.
    EXPECT_NEAR(At(sagged->_CenterGravel).y, -0.1f, 1e-5f) << "the sagged one is not sagged again";
}

// --- rocks and gravel ----------------------------------------------------------------

TEST_F(ObstaclesTest, StonePileBurstsForTheFrontWheelOnlyFadesAndGoesAfterTheScare) {
    SceneObject* pile = world().CreateObject("Pile");
    pile->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    std::vector<Rigidbody2D*> bodies;
    std::vector<TweenAlpha*> fades;
    for (int i = 0; i < 3; ++i) {
        SceneObject* s = world().CreateObject("Stone", pile);
        // The stones lie far from the pile's own trigger, so they do not run into it when they are
        // let go.
        s->transform()->SetLocalPosition({100.0f + i, 100, 0});
        auto* rb = s->AddComponent<Rigidbody2D>();
        // Held stiff until the burst, so a released rotation is the sign that a stone was let go.
        rb->SetFreezeRotation(true);
        bodies.push_back(rb);
        auto* fade = s->AddComponent<TweenAlpha>();
        fade->to = 0;
        // The fade is prepared but switched off. The pile switches it on when the stones are due
        // to vanish.
        fade->SetEnabled(false);
        fades.push_back(fade);
    }
    auto* stones = pile->AddComponent<StoneEvent>();
    // Turns empty when the object is destroyed, so it can still be asked after the pile is gone.
    Ref<SceneObject> alive(pile);
    RunFrames(1);
    ASSERT_EQ(stones->m_Alpha.size(), 3u);

    stones->OnTriggerEnter2D(rear);
    EXPECT_TRUE(bodies[0]->freezeRotation()) << "the rear wheel first does nothing";
    EXPECT_EQ(truck->_PlayerState, PS::Idle);
    stones->OnTriggerEnter2D(front);
    for (auto* rb : bodies) EXPECT_FALSE(rb->freezeRotation());
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("rocks_hit"));
    EXPECT_EQ(truck->_PlayerState, PS::Nervous);
    EXPECT_FALSE(pile->GetComponent<Collider2D>()->enabled());

    HoldFinger(1000);
    // With the frame from HoldFinger this is about 0.72 s after the hit, and the next wait brings
    // it to about 0.87 s. The fade at 0.8 s lies between them.
    RunSeconds(0.7);
    EXPECT_FALSE(fades[0]->enabled());
    RunSeconds(0.15);
    for (auto* f : fades) EXPECT_TRUE(f->enabled()) << "the stones fade after 0.8 s";
    // Clears the driving state, so that Forward below must come from the re-check of the held
    // finger.
    truck->_TruckState = TS::Intra;
    RunSeconds(0.7);
    EXPECT_EQ(truck->_TruckState, TS::Forward) << "the re-check 1.5 s after the hit";
    EXPECT_FALSE(alive);
}

// Two separate objects work together here: the boulder, which makes the sound when it is hit, and
// a trigger zone, which scares the driver and then removes itself.
TEST_F(ObstaclesTest, BoulderThudsOnEveryCabContactAndItsTriggerScaresOnceThenGoes) {
    SceneObject* stone = world().CreateObject("Boulder");
    stone->AddComponent<BoxCollider2D>();
    SceneObject* zone = Trigger("ScareZone");
    auto* boulder = zone->AddComponent<BigStoneEvent>();
    boulder->_Stone = stone;
    Ref<SceneObject> zoneAlive(zone);
    RunFrames(1);
    // The behaviour sits on the zone, so the boulder's contacts reach it through a relay on the
    // stone.
    auto* relay = Collider2DEvent::Get(stone);
    Collision2D wheelHit = ContactWith(front);
    relay->OnCollisionEnter2D(wheelHit);
    EXPECT_FALSE(App::MgrAudio()->IsPlaying("rock_hit"));
    Collision2D cabHit = ContactWith(cab);
    relay->OnCollisionEnter2D(cabHit);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("rock_hit"));

    boulder->OnTriggerEnter2D(front);
    EXPECT_EQ(truck->_PlayerState, PS::Idle) << "the trigger answers the cab";
    truck->_TruckState = TS::Forward;
    boulder->OnTriggerEnter2D(cab);
    EXPECT_EQ(truck->_PlayerState, PS::Nervous);
    EXPECT_FALSE(zone->GetComponent<Collider2D>()->enabled());
    // Long enough for the scare to end and the truck to be handed back. The zone goes with it.
    RunSeconds(1.25);
    EXPECT_EQ(truck->_TruckState, TS::Intra) << "no finger held: the truck rolls";
    EXPECT_EQ(truck->_PlayerState, PS::Idle);
    EXPECT_FALSE(zoneAlive);
    EXPECT_TRUE(Ref<SceneObject>(stone)) << "the boulder itself stays";
}

// The wheels roll over rocks all the time, so a knock is meant for the truck's body parts.
TEST_F(ObstaclesTest, RockKnocksForTheCabAndTheBedOnly) {
    auto* rock = world().CreateObject("Rock")->AddComponent<StoneColliderTruckEvent>();
    struct Case {
        Collider2D* by;
        bool knock;
    } cases[] = {{front, false}, {cab, true}, {bed, true}};
    for (auto& c : cases) {
        // No time passes between the cases, so the sound from the cab would still be playing when
        // the bed is tried.
        App::MgrAudio()->Stop("rocks_hit");
        Collision2D hit = ContactWith(c.by);
        rock->OnCollisionEnter2D(hit);
        EXPECT_EQ(App::MgrAudio()->IsPlaying("rocks_hit"), c.knock) << c.by->gameObject()->name();
    }
}

// Builds three pebbles that fall, fade and vanish by turns. The fixture holds references to them,
// so tests can see which ones still exist.
class GravelPatchTest : public ObstaclesTest {
protected:
    void SetUp() override {
        ObstaclesTest::SetUp();
        patch = world().CreateObject("Patch");
        patch->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
        for (int i = 0; i < 3; ++i) {
            SceneObject* p = world().CreateObject("Pebble" + std::to_string(i), patch);
            p->transform()->SetLocalPosition({200.0f + 3 * i, 200, 0});
            p->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
            auto* fade = p->AddComponent<TweenAlpha>();
            fade->to = 0;
            fade->SetEnabled(false);
            // Stored in the order of the turns: pebble 0 falls first.
            pebbles.emplace_back(p);
        }
        gravel = patch->AddComponent<GravelEvent>();
        RunFrames(1);
    }
    // Also false for a pebble that is gone, so it can be asked at any time.
    bool Falling(int i) {
        return pebbles[i] && pebbles[i]->GetComponent<Rigidbody2D>()->bodyType() == RigidbodyType2D::Dynamic;
    }
    SceneObject* patch;
    GravelEvent* gravel;
    std::vector<Ref<SceneObject>> pebbles;
};

// The turns are a tenth of a second apart, so whatever happens to the first pebble happens to the
// third 0.2 s later.
TEST_F(GravelPatchTest, PebblesFallOneAfterAnotherFadeAndGoWhileThePatchStays) {
    gravel->OnTriggerEnter2D(rear);
    EXPECT_FALSE(Falling(0));
    gravel->OnTriggerEnter2D(front);
    EXPECT_FALSE(patch->GetComponent<Collider2D>()->enabled());
    EXPECT_TRUE(Falling(0));
    EXPECT_FALSE(Falling(1));
    RunSeconds(0.12);
    EXPECT_TRUE(Falling(1));
    EXPECT_FALSE(Falling(2));
    RunSeconds(0.1);
    EXPECT_TRUE(Falling(2));
    RunSeconds(1.8);  // 2.02 s: the first pebble fades
    // A pebble fades two seconds after its own fall. At 2.02 s that is true for the first, while
    // the third, which fell at 0.2 s, has to wait until 2.2 s.
    EXPECT_TRUE(pebbles[0]->GetComponent<TweenAlpha>()->enabled());
    EXPECT_FALSE(pebbles[2]->GetComponent<TweenAlpha>()->enabled());
    RunSeconds(0.5);
    // At about 2.52 s the first pebble has had half a second to fade and is removed. The third
    // follows at about 2.7 s.
    EXPECT_FALSE(pebbles[0]);
    EXPECT_TRUE(pebbles[2]);
    RunSeconds(0.3);
    EXPECT_FALSE(pebbles[2]);
    EXPECT_TRUE(Ref<SceneObject>(patch)) << "the last pebble still counted when it was checked";
}

// Removes pebbles behind the patch's back at two points in the sequence, then checks that the
// others keep their times and that the patch ends up removed.
TEST_F(GravelPatchTest, PebblesGoneMeanwhileShiftNoTurnAndThePatchGoesWhenNoneIsLeft) {
    gravel->OnTriggerEnter2D(front);
    // Destroying at once moves the remaining children up one place. A patch that went by child
    // index would now skip pebble 1.
    world().DestroyImmediate(pebbles[0].Get());  // gone under the level just after it fell
    RunSeconds(0.12);
    EXPECT_TRUE(Falling(1)) << "the second pebble keeps its turn";
    EXPECT_FALSE(Falling(2));
    RunSeconds(0.1);
    EXPECT_TRUE(Falling(2));
    world().DestroyImmediate(pebbles[2].Get());  // cleaned up while falling
    Ref<SceneObject> alive(patch);
    RunSeconds(2.4);  // 2.62 s: the second pebble went, still counted as the patch's child
    EXPECT_FALSE(pebbles[1]);
    EXPECT_TRUE(alive);
    RunSeconds(0.15);  // the third pebble's own turn finds no pebble left
    EXPECT_FALSE(alive);
}

// The same height is tried against two limits: -14.9 is not low enough for the default, but it
// lies below -10.
TEST_F(ObstaclesTest, FallenStoneIsRemovedBelowItsDropHeight) {
    SceneObject* parent = world().CreateObject("Gravels");
    SceneObject* stone = world().CreateObject("Stone", parent);
    auto* cleanup = stone->AddComponent<DestroyGravel>();
    Ref<SceneObject> alive(stone);
    stone->transform()->SetLocalPosition({0, -14.9f, 0});
    // Two frames leave time for the height check and then for the removal.
    RunFrames(2);
    EXPECT_TRUE(alive);
    cleanup->_dropOffestY = -10;
    RunFrames(2);
    EXPECT_FALSE(alive);
}

// The trigger, the wheel and the direction must all fit. The table changes one of them at a time
// around the two rows that match.
TEST_F(ObstaclesTest, ScareSpotAnswersTheFrontWheelForwardOnTheLeftAndTheRearReversingOnTheRight) {
    auto* spot = world().CreateObject("Scare")->AddComponent<ExperienceOrganEvent>();
    spot->_LeftTrigger = Trigger("Left");
    spot->_RightTrigger = Trigger("Right");
    RunFrames(1);
    struct Case {
        bool leftTrigger;
        Collider2D* wheel;
        TS state;
        bool nervous;
    } cases[] = {{true, front, TS::Forward, true}, {true, front, TS::Back, false},    {true, rear, TS::Forward, false},
                 {false, rear, TS::Back, true},    {false, rear, TS::Forward, false}, {false, front, TS::Back, false},
                 {true, front, TS::Forward, true}};  // every time
    for (auto& c : cases) {
        truck->_TruckState = c.state;
        // Set back before each row, so the scare of one row cannot be mistaken for that of the
        // next.
        truck->_PlayerState = PS::Driving;
        Collider2DEvent::Get((c.leftTrigger ? spot->_LeftTrigger : spot->_RightTrigger).Get())
            ->OnTriggerEnter2D(c.wheel);
        EXPECT_EQ(truck->_PlayerState == PS::Nervous, c.nervous)
            << (c.leftTrigger ? "left " : "right ") << c.wheel->gameObject()->name() << " "
            << static_cast<int>(c.state);
    }
    // From here the left finger is down, so the end of the scare finds a finger that asks for
    // reverse.
    HoldFinger(100);
    truck->_TruckState = TS::Intra;
    RunSeconds(1.25);
    EXPECT_EQ(truck->_TruckState, TS::Back) << "a finger on the left after the scare reverses";
}

// --- props -----------------------------------------------------------------------------

TEST_F(ObstaclesTest, BalloonDriftsOnlyOnceSeenAndBurstsWhenTappedRemovingItsParent) {
    MakeCamera();
    // The burst animation calls BalloonDestroy when it ends, and that is what removes the balloon.
    Controller("test_balloon", {{"Balloon_Destroy", "BalloonDestroy"}});
    SceneObject* holder = world().CreateObject("BalloonHolder");
    holder->transform()->SetPosition({40, 0, 0});  // out of view
    SceneObject* balloon = world().CreateObject("Balloon", holder);
    Visible(balloon);
    balloon->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    Animator* animator = AnimatorOn(balloon, "test_balloon");
    auto* b = balloon->AddComponent<BalloonEvent>();
    Ref<SceneObject> alive(holder);
    // Longer than the five seconds one drift takes, so a timer that ran out of view would have
    // shown by now.
    RunSeconds(6);
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(b->m_TempTime, 0) << "out of view the timer stands still";
    EXPECT_FALSE(balloon->GetComponent<TweenPosition>());

    holder->transform()->SetPosition({0, 0, 0});
    // Two frames: the balloon has to be seen first and can then start to drift.
    RunFrames(2);
    EXPECT_TRUE(animator->enabled());
    auto* drift = balloon->GetComponent<TweenPosition>();
    ASSERT_TRUE(drift);
    EXPECT_FLOAT_EQ(drift->duration, 5);
    // The goal of a drift is picked at random, so the test checks its limits: at most two units
    // either way, and a whole number for x.
    EXPECT_LE(std::abs(drift->to.x), 2);
    EXPECT_LE(std::abs(drift->to.y), 2);
    EXPECT_EQ(drift->to.x, std::round(drift->to.x));
    EXPECT_GT(b->m_TempTime, 0);

    b->OnClick();
    EXPECT_EQ(animator->CurrentStateName(), "Balloon_Destroy");
    EXPECT_FALSE(balloon->GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(Sources("ballon_break"), 1);
    // Past the event at 0.3 s that ends the burst.
    RunSeconds(0.4);
    EXPECT_FALSE(alive) << "the end of the burst removes the parent";
}

// The bed, a tap and the cab all reach the bubble before a frame has run, so it has to remember by
// itself that it is already bursting.
TEST_F(ObstaclesTest, BubbleTouchedAndTappedInOneStepBurstsOnce) {
    Controller("test_bubble", {{"Bubble_Burst", "DestoryBubble"}});
    SceneObject* holder = world().CreateObject("BubbleHolder");
    holder->transform()->SetPosition({400, 400, 0});  // clear of the truck
    SceneObject* bubble = world().CreateObject("Bubble", holder);
    bubble->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    Animator* animator = AnimatorOn(bubble, "test_bubble");
    auto* b = bubble->AddComponent<BubbleEvent>();
    Ref<SceneObject> alive(holder);
    RunFrames(1);
    b->OnTriggerEnter2D(front);
    EXPECT_TRUE(bubble->GetComponent<Collider2D>()->enabled()) << "a wheel does not burst it";
    b->OnTriggerEnter2D(bed);
    b->OnClick();
    b->OnTriggerEnter2D(cab);
    // An exact count: a second burst would leave a second sound object, even though both would
    // sound like one.
    EXPECT_EQ(Sources("popping_bubble"), 1);
    EXPECT_EQ(animator->CurrentStateName(), "Bubble_Burst");
    RunSeconds(0.4);
    EXPECT_FALSE(alive);
}

TEST_F(ObstaclesTest, BirdRestsOutOfViewYetFliesOffAtAWheelToItsTarget) {
    Camera* cam = MakeCamera();
    // Idle ends by calling ChangeState, which sends the bird back to rest. Fly ends with
    // DestoryBird, which removes it.
    Controller("test_bird", {{"Bird_Idle", "ChangeState"}, {"Bird_Fly", "DestoryBird"}});
    SceneObject* bird = world().CreateObject("Bird");
    bird->transform()->SetPosition({60, 0, 0});
    Visible(bird);
    Animator* animator = AnimatorOn(bird, "test_bird");
    SceneObject* target = world().CreateObject("BirdTarget");
    target->transform()->SetPosition({70, 12, 0});
    auto* b = bird->AddComponent<BirdEvet>();
    b->_trigger = Trigger("Approach");
    b->_target = target->transform();
    Ref<SceneObject> alive(bird);
    // Longer than the longest possible rest of eight seconds, so only being out of view can have
    // kept the bird still.
    RunSeconds(12);
    EXPECT_EQ(b->m_state, BirdEvet::BirdState::Null) << "out of view it keeps resting";
    EXPECT_EQ(b->m_tempTime, 0);
    // The rest is drawn at random, from three to eight seconds.
    EXPECT_GE(b->n, 3);
    EXPECT_LE(b->n, 8);

    cam->transform()->SetPosition({60, 0, -10});
    RunSeconds(9.5);
    EXPECT_NE(animator->CurrentStateName(), "");  // seen: it has looked about at least once
    // The rest length is random, so after 9.5 s the bird may be resting or looking about. Both are
    // accepted.
    EXPECT_TRUE(b->m_state == BirdEvet::BirdState::Null || b->m_state == BirdEvet::BirdState::Idle);

    auto* relay = Collider2DEvent::Get(b->_trigger.Get());
    relay->OnTriggerEnter2D(cab);
    EXPECT_NE(b->m_state, BirdEvet::BirdState::Fly) << "wheels only";
    relay->OnTriggerEnter2D(rear);
    EXPECT_EQ(b->m_state, BirdEvet::BirdState::Fly);
    EXPECT_EQ(animator->CurrentStateName(), "Bird_Fly");
    EXPECT_FALSE(b->_trigger->GetComponent<Collider2D>()->enabled());
    // Calls the flight a second time on purpose. The sound count below stays at one, so a bird in
    // flight ignores it.
    b->BirdFly();
    EXPECT_EQ(Sources("wing_flaps"), 1);
    auto* flight = bird->GetComponent<TweenPosition>();
    ASSERT_TRUE(flight);
    // The target is given as a world position, so the flight has to run in world space too.
    EXPECT_TRUE(flight->worldSpace);
    EXPECT_FLOAT_EQ(flight->to.x, 70);
    EXPECT_FLOAT_EQ(flight->to.y, 12);
    EXPECT_FLOAT_EQ(flight->duration, 3);
    // In this test the fly animation ends at 0.3 s, long before the three second flight does, so
    // it is the animation that removes the bird.
    RunSeconds(0.4);
    EXPECT_FALSE(alive) << "the end of the fly animation removes the bird";
}

// Reads the random rest length from the bird and then checks just before and just after it runs
// out.
TEST_F(ObstaclesTest, VisibleBirdLooksAboutAfterItsRestAndRestsAgain) {
    MakeCamera();
    Controller("test_bird", {{"Bird_Idle", "ChangeState"}, {"Bird_Fly", "DestoryBird"}});
    SceneObject* bird = world().CreateObject("Bird");
    Visible(bird);
    Animator* animator = AnimatorOn(bird, "test_bird");
    auto* b = bird->AddComponent<BirdEvet>();
    b->_trigger = Trigger("Approach");
    RunFrames(2);
    EXPECT_TRUE(animator->enabled());
    int rest = b->n;
    // Two frames have already passed, so this ends a little under 0.1 s before the rest is over.
    // The next 0.2 s carry it past.
    RunSeconds(rest - 0.1);
    EXPECT_EQ(b->m_state, BirdEvet::BirdState::Null);
    RunSeconds(0.2);
    EXPECT_EQ(b->m_state, BirdEvet::BirdState::Idle);
    EXPECT_EQ(animator->CurrentStateName(), "Bird_Idle");
    EXPECT_EQ(b->m_tempTime, 0);
    // The idle clip takes 0.3 s and then calls ChangeState, which puts the bird back to rest.
    RunSeconds(0.35);
    EXPECT_EQ(b->m_state, BirdEvet::BirdState::Null) << "the end of the idle animation";
}

TEST_F(ObstaclesTest, FireworksGoOffOnceForTheFrontWheelAndAreGoneFourSecondsLater) {
    SceneObject* show = Trigger("Fireworks");
    std::vector<Ref<SceneObject>> effects;
    for (int i = 0; i < 2; ++i) {
        SceneObject* f = world().CreateObject("Firework", show);
        f->AddComponent<ParticleSystem>();
        // The effects start switched off, and setting off the fireworks switches them on.
        f->SetActive(false);
        effects.emplace_back(f);
    }
    auto* fw = show->AddComponent<FireworksEvent>();
    fw->_firework = effects;
    RunFrames(1);
    // The particle systems are found when the component starts, even though their objects are
    // inactive at that time.
    ASSERT_EQ(fw->m_particleSystem.size(), 2u);
    EXPECT_TRUE(fw->m_particleSystem[1]);
    fw->OnTriggerEnter2D(rear);
    EXPECT_FALSE(effects[0]->activeSelf());
    fw->OnTriggerEnter2D(front);
    fw->OnTriggerEnter2D(front);
    EXPECT_TRUE(effects[0]->activeSelf());
    EXPECT_TRUE(effects[1]->activeSelf());
    EXPECT_FALSE(show->GetComponent<Collider2D>()->enabled());
    // Which of the three sounds is played is left to chance, so the test adds them up. One in
    // total means the second contact played nothing.
    EXPECT_EQ(Sources("fireworks_1") + Sources("fireworks_2") + Sources("fireworks_3"), 1);
    // The two waits end at 3.9 s and 4.1 s, around the four seconds after which the effects are
    // removed.
    RunSeconds(3.9);
    EXPECT_TRUE(effects[0]);
    RunSeconds(0.2);
    EXPECT_FALSE(effects[0]);
    EXPECT_FALSE(effects[1]);
}

TEST_F(ObstaclesTest, FireworksSoundIsAnyOfTheThree) {
    auto* fw = world().CreateObject("Fireworks")->AddComponent<FireworksEvent>();
    std::set<std::string> heard;
    // No frame runs in between, so each sound started stays countable. If the three are equally
    // likely, the chance that 40 draws miss one of them is below one in a million.
    for (int i = 0; i < 40; ++i) fw->FireworksAudio();
    for (const char* clip : {"fireworks_1", "fireworks_2", "fireworks_3"})
        if (Sources(clip) > 0) heard.insert(clip);
    EXPECT_EQ(heard.size(), 3u);
}

// Each row puts a cloud at x, runs a single update and compares. The start is -2 and the end 5, so
// a wrap shows as a jump to -2.
TEST_F(ObstaclesTest, CloudsDriftWhileSeenAndWrapAtOrPastTheirEnd) {
    MakeCamera();
    struct Case {
        float x;
        float expect;
        bool advances;
    } cases[] = {{0, 0, true},
                 {-3, -3, true},  // inside, and within a unit left of the start
                 {5, -2, false},  // exactly at the end: wraps
                 {6, -2, false},  // past it: wraps
                 {-3.5f, -3.5f, false}};  // left of the start by more than a unit: stays
    for (auto& c : cases) {
        SceneObject* cloud = world().CreateObject("Cloud");
        cloud->transform()->SetPosition({c.x, 1, 3});
        Visible(cloud);
        auto* move = cloud->AddComponent<CloudMoveScripts>();
        move->_StartPosX = -2;
        move->_EndPosX = 5;
        move->_Speed = 2;
        RunFrames(1);  // seen from here on
        // The frame above may already have moved the cloud, so it is put back before the one
        // update that is measured.
        cloud->transform()->SetPosition({c.x, 1, 3});
        move->Update();
        Vec3 p = cloud->transform()->position();
        // A step is the speed times the frame time times 0.6. With a frame of 1/60 s and speed 2
        // that is 0.02 units.
        float expect = c.advances ? c.expect + 2 * Time::deltaTime() * 0.6f : c.expect;
        EXPECT_NEAR(p.x, expect, 1e-5f) << "from " << c.x;
        EXPECT_FLOAT_EQ(p.y, 1);
        EXPECT_FLOAT_EQ(p.z, 3);
        // Removed at once, so that the next case starts without this cloud.
        world().DestroyImmediate(cloud);
    }
    SceneObject* unseen = world().CreateObject("FarCloud");
    unseen->transform()->SetPosition({100, 1, 0});
    Visible(unseen);
    auto* move = unseen->AddComponent<CloudMoveScripts>();
    // At 100 the cloud is well inside its range of 90 to 110 and would drift if it were seen.
    move->_StartPosX = 90;
    move->_EndPosX = 110;
    RunSeconds(1);
    EXPECT_FLOAT_EQ(unseen->transform()->position().x, 100) << "out of view it stays";
}

}  // namespace
}  // namespace lh::test
