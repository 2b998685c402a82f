// Mud on the wheels, the rain area's sound and the water zone without reverse, driven
// through the collider relays the behaviours listen to.
#include <gtest/gtest.h>

#include "anim/Animator.h"
#include "game/frame/Collider2DEvent.h"
#include "game/obstacles/RainEvent.h"
#include "game/obstacles/Water_SlowDown.h"
#include "game/obstacles/WheelSoilEvent.h"
#include "gui/TweenAlpha.h"
#include "render/SpriteRenderer.h"
#include "support/DrivingHelpers.h"

namespace lh::test::driving {
namespace {

// Builds a small rig with a wheel, a body and a flying mud, and feeds the soil trigger's relay by
// hand. Contacts therefore happen exactly when a test says so, and the fades can be timed from
// them.
class MudTest : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        WriteContent("anim/test_mud.controller.json", R"({"defaultState": "Empty", "states": [
            {"name": "Empty", "clip": {"length": 1, "loop": true}},
            {"name": "WheelSoil", "clip": {"length": 0.5, "loop": true}},
            {"name": "TruckSoil", "clip": {"length": 0.5, "loop": true}},
            {"name": "SoilMud", "clip": {"length": 0.5, "loop": true}}]})");
        // Leaves the component list and the object open. The wheel needs one more component, the
        // WheelSoilEvent, so each use below writes its own closing brackets.
        auto mud = [](const char* name) {
            return std::string(R"({"name": ")") + name +
                R"(", "components": [{"type": "SpriteRenderer", "color": "#FFFFFF00"}, {"type": "Animator", "controller": "anim/test_mud"})";
        };
        WriteContent("Resources/Prefabs/MudRig.template.json",
                     R"({"name": "MudRig", "children": [
            {"name": "SoilTrigger", "components": [{"type": "CircleCollider2D", "isTrigger": true}]},
            )" + mud("WheelMud") +
                         R"(, {"type": "WheelSoilEvent", "_WheelSoilTrigger": "MudRig/SoilTrigger",
                "_TruckSoil": "MudRig/BodyMud", "_SoilMud": "MudRig/FlyingMud"}]},
            )" + mud("BodyMud") +
                         R"(]}, )" + mud("FlyingMud") + R"(]}]})");
        SceneObject* rig = world().Instantiate(Templates::Get("Prefabs/MudRig").Root());
        // Far from the origin, so that the rig's trigger does not meet colliders standing there.
        rig->transform()->SetPosition({-500, -500, 0});
        // The components get a frame to start before the tests send anything through the relay.
        RunFrames(1);
        soil = GetPart(rig, "WheelMud")->GetComponent<WheelSoilEvent>();
        relay = Collider2DEvent::Get(rig->transform()->Find("SoilTrigger")->gameObject());
        for (const char* n : {"WheelMud", "BodyMud", "FlyingMud"}) parts.push_back(GetPart(rig, n));
        ground = Of(Collider("Ground", "Soil"));
        pond = Of(Collider("Pond", "Water"));
    }
    static SceneObject* GetPart(SceneObject* rig, const char* name) {
        return rig->transform()->Find(name)->gameObject();
    }
    // Needs the renderer and the animator both switched on. Alpha plays no part, so a mud that has
    // faded to 0 still counts as shown until it is switched off.
    static bool Shown(SceneObject* o) {
        return o->GetComponent<SpriteRenderer>()->enabled() && o->GetComponent<Animator>()->enabled();
    }
    static float Alpha(SceneObject* o) { return o->GetComponent<SpriteRenderer>()->color.a; }
    static std::string State(SceneObject* o) { return o->GetComponent<Animator>()->CurrentStateName(); }
    // One step is one stay contact followed by one frame, so Roll(60) is a second of rolling in
    // soil.
    void Roll(int steps) {
        for (int i = 0; i < steps; ++i) {
            relay->OnTriggerStay2D(ground);
            RunFrames(1);
        }
    }

    WheelSoilEvent* soil = nullptr;
    Collider2DEvent* relay = nullptr;
    std::vector<SceneObject*> parts;  // wheel, body, flying mud
    Collider2D* ground = nullptr;
    Collider2D* pond = nullptr;
};

// A single contact switches everything on. The rest of the test follows the alpha, which each
// further contact sends off on a new 0.2 s fade.
TEST_F(MudTest, RollingInSoilShowsAndPlaysAllThreeMudsFadingInOverAFifthOfASecond) {
    for (SceneObject* p : parts) EXPECT_FALSE(Shown(p)) << "all off before the soil";
    relay->OnTriggerStay2D(ground);
    EXPECT_TRUE(soil->m_EnterSoil);
    // In the same order as parts: wheel, body, flying mud.
    const char* states[] = {"WheelSoil", "TruckSoil", "SoilMud"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Shown(parts[i]));
        EXPECT_EQ(State(parts[i]), states[i]);
    }
    RunFrames(6);  // 0.1 s
    EXPECT_GT(Alpha(parts[0]), 0.1f);
    EXPECT_LT(Alpha(parts[0]), 0.9f);
    // Every step in the soil restarts the fade from where it is, so it closes in on 1 ...
    Roll(60);
    // At a steady rate one frame of 1/60 s covers a twelfth of what is left of a 0.2 s fade. After
    // 60 restarts about half a percent is missing, which is near 1 but not on it.
    for (SceneObject* p : parts) EXPECT_GT(Alpha(p), 0.95f);
    // ... and ends on it 0.2 s after the last step.
    RunSeconds(0.25);
    for (SceneObject* p : parts) EXPECT_FLOAT_EQ(Alpha(p), 1);
    // Staying in water is not what washes the mud off; the tests below use the enter event for
    // that.
    relay->OnTriggerStay2D(pond);  // other grounds do nothing
    relay->OnTriggerStay2D(Of(Collider("Road", "Floor")));
    EXPECT_TRUE(Shown(parts[2]));
}

// Separates the two lives of the mud: the flying part fades over a second and is then switched
// off, while wheel and body keep theirs.
TEST_F(MudTest, LeavingTheSoilLetsOnlyTheFlyingMudFadeAndGoTheTruckStaysMuddy) {
    Roll(15);
    // Rolling stops at 0.25 s, and the last fade needs 0.2 s more. Waiting for it means the fade
    // out starts from a full alpha of 1.
    RunSeconds(0.25);
    relay->OnTriggerExit2D(ground);
    RunSeconds(0.5);
    EXPECT_GT(Alpha(parts[2]), 0.1f);
    EXPECT_LT(Alpha(parts[2]), 0.9f);
    RunSeconds(0.6);  // 1.1 s: faded out, still switched on
    EXPECT_FLOAT_EQ(Alpha(parts[2]), 0);
    EXPECT_TRUE(Shown(parts[2]));
    RunSeconds(0.15);  // 1.25 s
    EXPECT_FALSE(Shown(parts[2]));
    RunSeconds(5);
    EXPECT_TRUE(Shown(parts[0]) && Shown(parts[1]));
    EXPECT_FLOAT_EQ(Alpha(parts[0]), 1);
    // Leaving the soil does not clear this flag. It still holds when the truck reaches water
    // later, and the next test sees it cleared there.
    EXPECT_TRUE(soil->m_EnterSoil);
}

// Both events arrive with no frame between them, so the flying mud's fade and the wash of wheel
// and body run side by side.
TEST_F(MudTest, FromSoilStraightIntoWaterTheMudWashesOffAndIsGoneAfterOnePointThreeSeconds) {
    Roll(15);
    RunSeconds(0.25);
    relay->OnTriggerExit2D(ground);
    relay->OnTriggerEnter2D(pond);
    EXPECT_FALSE(soil->m_EnterSoil);
    RunSeconds(0.5);
    for (SceneObject* p : {parts[0], parts[1]}) {
        EXPECT_GT(Alpha(p), 0.1f);
        EXPECT_LT(Alpha(p), 0.9f);
    }
    RunSeconds(0.75);  // 1.25 s: "Empty" plays, the sprites wait 0.1 s more
    EXPECT_EQ(State(parts[0]), "Empty");
    EXPECT_EQ(State(parts[1]), "Empty");
    EXPECT_TRUE(Shown(parts[0]));
    RunSeconds(0.1);  // 1.35 s
    for (SceneObject* p : parts) EXPECT_FALSE(Shown(p));
}

// Covers two ways in which water must not start a wash: nothing to wash off, and a wash already
// under way.
TEST_F(MudTest, WaterWashesNothingOffACleanWheelNorTwice) {
    relay->OnTriggerEnter2D(pond);
    RunSeconds(1.5);
    for (SceneObject* p : parts) EXPECT_FALSE(Shown(p));
    EXPECT_EQ(TweenAlpha::Begin(parts[0], 0, 0)->from, 0) << "no fade was started";

    Roll(15);
    relay->OnTriggerExit2D(ground);
    relay->OnTriggerEnter2D(pond);
    RunSeconds(0.5);
    relay->OnTriggerEnter2D(pond);  // the next segment of the same water: already washing
    // This is 1.5 s after the first entry but only 1 s after the second. Had the second restarted
    // the 1.3 s wash, the wheel mud would still be shown here.
    RunSeconds(1);
    EXPECT_FALSE(Shown(parts[0]));
}

// Staying in the area is reported again and again, so the test checks that a repeated contact
// leaves the running sound alone.
TEST_F(DrivingTest, RainSoundsWhileTheFrontWheelIsInTheAreaAndStopsWhenItLeaves) {
    WriteClip("rain_loop", 1);
    SceneObject* area = Collider("RainArea");
    auto* rain = world().CreateObject("Rain")->AddComponent<RainEvent>();
    rain->_RainArea = area;
    RunFrames(1);
    Collider2DEvent* relay = Collider2DEvent::Get(area);
    // The two colliders are made alike except for their names, so the name is what tells front
    // from rear.
    Collider2D* front = Of(Collider("轮胎_R"));
    Collider2D* rear = Of(Collider("轮胎_L"));
    auto* audio = App::MgrAudio();

    relay->OnTriggerStay2D(rear);
    EXPECT_FALSE(audio->IsPlaying("rain_loop")) << "the rear wheel does not start it";
    relay->OnTriggerStay2D(front);
    ASSERT_TRUE(audio->IsPlaying("rain_loop"));
    AudioSource* source = audio->m_Audios["rain_loop"].Get();
    // Longer than the one second clip, so a sound that did not loop would have ended by now.
    RunSeconds(1.5);
    relay->OnTriggerStay2D(front);
    EXPECT_EQ(audio->m_Audios["rain_loop"].Get(), source) << "one source, not restarted";
    EXPECT_TRUE(audio->IsPlaying("rain_loop")) << "it loops";
    relay->OnTriggerExit2D(rear);
    EXPECT_TRUE(audio->IsPlaying("rain_loop")) << "the rear wheel leaving does not stop it";
    relay->OnTriggerExit2D(front);
    EXPECT_FALSE(audio->IsPlaying("rain_loop"));
    relay->OnTriggerExit2D(front);  // leaving again with nothing playing is harmless
}

// Checks the rule first as a table of single contacts and then with a real finger on a moving
// truck.
TEST_F(DrivingTest, TheWaterZoneCancelsAReverseUnderTheRearWheelOnly) {
    truck = MakeTruck();
    auto* zone = world().CreateObject("NoReverse")->AddComponent<Water_SlowDown>();
    RunFrames(1);
    Collider2D* front = Of(Collider("轮胎_R"));
    Collider2D* rear = Of(Collider("轮胎_L"));
    struct Case {
        TS state;
        Collider2D* wheel;
        TS after;
        // Only a reversing truck with its rear wheel in the zone is changed: its state turns to
        // Intra and its top speed drops to 0. The other rows must come out as they went in.
        float max;
    } cases[] = {{TS::Back, rear, TS::Intra, 0},
                 {TS::Forward, rear, TS::Forward, 11},
                 {TS::Brakehand, rear, TS::Brakehand, 11},
                 {TS::Back, front, TS::Back, 11}};
    for (auto& c : cases) {
        // Set again for each case, because the first one leaves the top speed at 0.
        truck->m_MaxSpeed = 11;
        truck->_TruckState = c.state;
        zone->OnTriggerStay2D(c.wheel);
        EXPECT_EQ(truck->_TruckState, c.after) << static_cast<int>(c.state) << " " << c.wheel->gameObject()->name();
        EXPECT_EQ(truck->m_MaxSpeed, c.max);
    }

    // A finger on the left half reverses; the next step in the zone cancels it, and the
    // truck rolls to a stop. A finger on the right then drives on.
    truck->m_MaxSpeed = 11;
    FingerDown(kW * 0.2f);
    ASSERT_EQ(truck->_TruckState, TS::Back);
    zone->OnTriggerStay2D(rear);
    RunSeconds(2);
    // The left finger is still down after two seconds, yet the reverse does not come back: holding
    // on does not start it again.
    EXPECT_EQ(truck->_TruckState, TS::Intra);
    EXPECT_NEAR(truck->_CurrentSpeed(), 0, 0.05f);
    truck->OnFingerUp(FingerEvent{0, {kW * 0.2f, kH / 2}});
    FingerDown(kW * 0.8f);
    zone->OnTriggerStay2D(rear);
    RunSeconds(1);
    EXPECT_EQ(truck->_TruckState, TS::Forward);
    // The cancel had set the top speed to 0, so moving faster than 1 also shows that the new touch
    // gave the truck its speed back.
    EXPECT_GT(truck->_CurrentSpeed(), 1);
}

}  // namespace
}  // namespace lh::test::driving
