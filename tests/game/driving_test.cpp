// The truck controller, its set-up, the support behaviours, stars and the finish.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "anim/Animator.h"
#include "anim/ParticleSystem.h"
#include "audio/AudioSource.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/driving/BrakeHandDetection.h"
#include "game/driving/CameraFollowTrack.h"
#include "game/driving/ChangeTruckSpeed.h"
#include "game/driving/FingerInput.h"
#include "game/driving/GameOver.h"
#include "game/driving/InitTruck.h"
#include "game/driving/StarEvent.h"
#include "game/driving/SuccessfulStarEvent.h"
#include "game/driving/Truck.h"
#include "game/driving/TruckDropEvent.h"
#include "game/driving/TruckSmoke.h"
#include "game/driving/TruckWheelsEvent.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrLevel.h"
#include "gui/UICamera.h"
#include "input/Input.h"
#include "io/Device.h"
#include "io/ResourceStore.h"
#include "physics/BoxCollider2D.h"
#include "physics/Collision2D.h"
#include "physics/Rigidbody2D.h"
#include "render/Camera.h"
#include "render/SpriteRenderer.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"
#include "support/DrivingHelpers.h"

namespace lh::test {
namespace {

using namespace lh::test::driving;

// --- fingers ------------------------------------------------------------------------

TEST_F(DrivingTest, FingerHalvesDriveForwardReverseOrRollAndTheMiddleColumnRolls) {
    truck = MakeTruck();
    // The halves are open intervals: one pixel beside the centre drives, while the centre itself
    // and the borders 0 and kW roll. The preset of 5 matches neither 8 nor 11, so a 5 afterwards
    // shows that a rolling touch leaves the target speed alone.
    struct Case {
        float x;
        TS state;
        float max;
    } cases[] = {{kW / 2 + 1, TS::Forward, 11}, {kW - 1, TS::Forward, 11}, {1, TS::Back, 8},  {kW / 2 - 1, TS::Back, 8},
                 {kW / 2, TS::Intra, 5},        {0, TS::Intra, 5},         {kW, TS::Intra, 5}};
    for (auto& c : cases) {
        truck->_TruckState = TS::Intra;
        truck->m_MaxSpeed = 5;
        // With m_IsRight set, a left tap at speed could pull the hand brake instead of reversing.
        truck->m_IsRight = false;
        FingerDown(c.x);
        EXPECT_EQ(truck->_TruckState, c.state) << "x = " << c.x;
        EXPECT_EQ(truck->m_MaxSpeed, c.max) << "x = " << c.x;
    }
    truck->OnFingerUp(FingerEvent{0, {1, 1}});
    EXPECT_EQ(truck->_TruckState, TS::Intra);
    EXPECT_EQ(truck->_PlayerState, PS::Idle);

    truck->_ControllerState = CS::SystemController;
    FingerDown(kW - 10);
    EXPECT_EQ(truck->_TruckState, TS::Intra) << "fingers are ignored unless the player drives";
}

TEST_F(DrivingTest, LeftTapAboveFourAfterDrivingForwardPullsTheHandBrakeAndTheNextOneReverses) {
    truck = MakeTruck();
    // The brake needs two things: a speed beyond 4 in either direction and m_IsRight set. So 4.0
    // and -4.0 still reverse, 4.01 and -4.5 brake, and 9.0 reverses because the last drive was not
    // forward.
    struct Case {
        float speed;
        bool lastForward;
        TS state;
    } cases[] = {{4.0f, true, TS::Back},
                 {4.01f, true, TS::Brakehand},
                 {-4.5f, true, TS::Brakehand},
                 {-4.0f, true, TS::Back},
                 {9.0f, false, TS::Back}};
    for (auto& c : cases) {
        truck->_TruckState = TS::Forward;
        truck->m_MaxSpeed = 11;
        truck->m_CurrentSpeed = c.speed;
        truck->m_IsRight = c.lastForward;
        FingerDown(10);
        EXPECT_EQ(truck->_TruckState, c.state) << "speed " << c.speed;
        EXPECT_EQ(truck->m_MaxSpeed, c.state == TS::Back ? 8 : 11) << "the brake keeps the target";
    }
    // A brake at speed, then a second left tap while braking.
    truck->_TruckState = TS::Forward;
    truck->m_CurrentSpeed = 9;
    truck->m_IsRight = true;
    FingerDown(10);
    ASSERT_EQ(truck->_TruckState, TS::Brakehand);
    EXPECT_TRUE(truck->m_IsLeft);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("digger_brakes"));
    // No frame ran between the two taps, so the speed is still 9. The second tap reverses because
    // of the direction the first one recorded, not because the truck has slowed down.
    FingerDown(10);
    EXPECT_EQ(truck->_TruckState, TS::Back);
}

// A force F held for one fixed step changes the velocity by F * dt / mass. The expected F is 8000,
// or 4000 with _IsChangeForce set. Three frames are run before measuring, so a force that stayed
// on for a further step would show up as a multiple of that change.
TEST_F(DrivingTest, HandBrakeKicksTheJointUpForOneStep) {
    for (bool weaker : {false, true}) {
        truck = MakeTruck();
        truck->_IsChangeForce = weaker;
        Rigidbody2D* joint = Truck::BodyOf(truck->_Joint);
        RunFrames(1);  // the joint body is simulated
        // The speed is set after the frame above, because the drive step rewrites m_CurrentSpeed
        // and the tap must find 9 to brake.
        truck->m_CurrentSpeed = 9;
        truck->m_IsRight = true;
        FingerDown(10);
        float before = joint->velocity().y;
        RunFrames(3);
        float dv = joint->velocity().y - before;
        EXPECT_NEAR(dv, (weaker ? 4000.0f : 8000.0f) * Time::fixedDeltaTime() / joint->mass(), 0.01f);
        // The truck is removed at once so that the second pass works with a single truck in the
        // world.
        world().DestroyImmediate(truck->gameObject());
    }
}

TEST_F(DrivingTest, ArrowKeysActAsAFingerOnEachHalf) {
    truck = MakeTruck();
    // An injected key takes effect in the next frame, where it appears in FingerInput as a touch
    // on its half of the screen. Code that reads held fingers therefore needs no separate path for
    // the keyboard.
    Input::InjectKey(SDLK_RIGHT, true);
    RunFrames(1);
    EXPECT_EQ(truck->_TruckState, TS::Forward);
    ASSERT_EQ(FingerInput::Touching().size(), 1u);
    EXPECT_GT(FingerInput::Touching()[0].position.x, kW / 2);
    Input::InjectKey(SDLK_RIGHT, false);
    RunFrames(1);
    EXPECT_EQ(truck->_TruckState, TS::Intra);
    EXPECT_TRUE(FingerInput::Touching().empty());

    // The conditions for the hand brake are set by hand: last drive forward and a speed of 8,
    // above the limit of 4. The left arrow has to go through the same choice as a left finger.
    truck->m_IsRight = true;
    truck->m_CurrentSpeed = 8;
    truck->_TruckState = TS::Forward;
    Input::InjectKey(SDLK_LEFT, true);
    RunFrames(1);
    EXPECT_EQ(truck->_TruckState, TS::Brakehand) << "Left at speed pulls the hand brake";
}

// --- the drive step -----------------------------------------------------------------

TEST_F(DrivingTest, DriveStepWritesTheSpeedIntoEveryWheelAtItsRate) {
    truck = MakeTruck();
    Rigidbody2D* rear = Truck::BodyOf(truck->_Wheels[0]);
    Rigidbody2D* front = Truck::BodyOf(truck->_Wheels[1]);
    // FixedUpdate is called directly, so exactly one step is measured. Forward gains 6 units per
    // second squared, which from rest makes the speed 6 * dt after this step.
    truck->_TruckState = TS::Forward;
    truck->m_MaxSpeed = 11;
    float rotation = truck->_Wheels[1]->transform()->rotation();
    truck->FixedUpdate();
    EXPECT_FLOAT_EQ(truck->m_CurrentSpeed, 6 * Time::fixedDeltaTime());
    EXPECT_FLOAT_EQ(front->velocity().x, truck->m_CurrentSpeed);
    EXPECT_FLOAT_EQ(rear->velocity().x, truck->m_CurrentSpeed);
    // The wheel's angle drops by the speed itself on each step, in degrees and without a factor of
    // dt. Changing the length of the fixed step would therefore change how fast the wheels appear
    // to spin.
    EXPECT_NEAR(truck->_Wheels[1]->transform()->rotation(), rotation - truck->m_CurrentSpeed, 1e-4f);
    EXPECT_TRUE(truck->m_IsRight);

    truck->_TruckState = TS::Back;
    // Starting again from 0 separates this step from the forward one. Reverse gains speed at 3 per
    // second squared, half the forward rate.
    truck->m_CurrentSpeed = 0;
    truck->FixedUpdate();
    EXPECT_FLOAT_EQ(truck->m_CurrentSpeed, -3 * Time::fixedDeltaTime());
    EXPECT_TRUE(truck->m_IsLeft);

    // The hand brake takes off 30 per second squared and also zeroes the target speed, which is
    // why code that divides by m_MaxSpeed must cope with 0. It raises the wheels' linear and
    // angular drag as well.
    truck->_TruckState = TS::Brakehand;
    truck->m_CurrentSpeed = 5;
    truck->FixedUpdate();
    EXPECT_FLOAT_EQ(truck->m_CurrentSpeed, 5 - 30 * Time::fixedDeltaTime());
    EXPECT_EQ(truck->m_MaxSpeed, 0);
    EXPECT_FLOAT_EQ(front->drag(), 3);
    EXPECT_FLOAT_EQ(front->angularDrag(), 100);

    // A rolling truck takes its speed from the physics instead of imposing one. The same step puts
    // the driver back to Idle, so a mood requested while rolling is lost if the step runs before
    // the mood is shown.
    truck->_TruckState = TS::Intra;
    truck->_PlayerState = PS::Happy;
    front->SetVelocity({2.5f, 0});
    truck->FixedUpdate();
    EXPECT_FLOAT_EQ(truck->m_CurrentSpeed, 2.5f) << "rolling: the speed is the last wheel's";
    EXPECT_EQ(truck->_PlayerState, PS::Idle);
}

TEST_F(DrivingTest, EngineVolumeFollowsTheSignedSpeedRatioFromPointFourToOne) {
    // The volume is speed / max held between 0.4 and 1. 5 / 10 gives 0.5, 15 / 11 is cut to 1 and
    // 2 / 11 is raised to 0.4. Reversing at -6 with a target of 8 gives a negative ratio, so it
    // stays at 0.4, and a target of 0 gives 0.4 too.
    truck = MakeTruck();
    // The loop is started first so that m_Audios holds a source whose volume can be read below.
    App::MgrAudio()->Play("engine_loop_low", true);
    struct Case {
        float speed, max, volume;
    } cases[] = {{5, 10, 0.5f}, {11, 11, 1}, {15, 11, 1}, {2, 11, 0.4f}, {-6, 8, 0.4f}, {3, 0, 0.4f}};
    for (auto& c : cases) {
        truck->m_CurrentSpeed = c.speed;
        truck->m_MaxSpeed = c.max;
        truck->TruckAudioSwith(Truck::TruckAudio::Engine_Drving);
        EXPECT_FLOAT_EQ(truck->m_TruckAudioValume, c.volume) << c.speed << " / " << c.max;
        EXPECT_FLOAT_EQ(App::MgrAudio()->m_Audios["engine_loop_low"]->volume(), c.volume);
    }
}

// --- moods --------------------------------------------------------------------------

TEST_F(DrivingTest, EveryMoodPoseAndVoiceCanComeUp) {
    // Poses and voices are drawn at random, so the test collects what 120 draws produce and
    // compares whole sets. That catches a choice that cannot come up as well as one that should
    // not. If the draw is even, one of eight clips stays out of all 120 with a chance of about one
    // in ten million.
    truck = MakeTruck();
    struct Mood {
        PS state;
        std::set<std::string> poses, clips;
    } moods[] = {{PS::Happy, {"Player_Happy01", "Player_Happy02"}, {}},
                 {PS::Sad, {"Player_Sad", "Player_Angry"}, {}},
                 {PS::Nervous, {"Player_Nervous01", "Player_Nervous02"}, {"a01", "a02"}}};
    for (int i = 1; i <= 8; ++i) {
        moods[0].clips.insert("m_aha_" + std::to_string(i));
        moods[1].clips.insert("m_disapoint_" + std::to_string(i));
    }
    truck->_ControllerState = CS::Defult;
    for (auto& m : moods) {
        std::set<std::string> poses, clips;
        for (int i = 0; i < 120; ++i) {
            // Pose and remembered sounds are reset before each draw. Otherwise the last clip of
            // one mood would be counted among the clips of the next.
            truck->_PlayerAnimator->Play("Defult");
            App::MgrAudio()->m_Audios.clear();
            truck->_TruckState = TS::Forward;  // a rolling step would clear the request
            truck->_PlayerState = m.state;
            truck->Update();
            EXPECT_EQ(truck->_PlayerState, PS::Idle) << "one-shot requests last one frame";
            poses.insert(DriverState());
            for (auto& [clip, src] : App::MgrAudio()->m_Audios) clips.insert(clip);
        }
        EXPECT_EQ(poses, m.poses);
        EXPECT_EQ(clips, m.clips);
    }
}

TEST_F(DrivingTest, IdleTimerWaitsFiveSecondsThenDrawsSleepOrIdlePeriodsOverBothEnds) {
    truck = MakeTruck();
    truck->_ControllerState = CS::Defult;
    // The two waits straddle the first idle period: at 4.8 s the driver still rests, and by 5.3 s
    // a pose must have come up.
    RunSeconds(4.8);
    EXPECT_EQ(DriverState(), "Defult");
    RunSeconds(0.5);
    EXPECT_NE(DriverState(), "Defult") << "the first idle pose comes after 5 s";

    std::set<std::string> poses;
    std::set<int> periods;
    for (int i = 0; i < 200; ++i) {
        truck->_PlayerAnimator->Play("Defult");
        // Putting the timer just past its current period forces a draw in the next Update, so 200
        // periods need no waiting. A successful draw sets the timer back to 0 and picks a new
        // period, whose whole seconds must cover 6 to 11 with both ends included.
        truck->m_TempTime = truck->m_AnimationTime + 0.01f;
        truck->Update();
        poses.insert(DriverState());
        periods.insert(static_cast<int>(truck->m_AnimationTime));
        EXPECT_EQ(truck->m_TempTime, 0);
    }
    EXPECT_EQ(poses, (std::set<std::string>{"Player_Sleep", "Player_Idle"}));
    EXPECT_EQ(periods, (std::set<int>{6, 7, 8, 9, 10, 11}));

    // Away from the rest pose the draw repeats without restarting the timer.
    truck->_PlayerAnimator->Play("Player_Happy01");
    // The driver is not in the rest pose now, so the draw must neither replace the pose nor reset
    // the timer. As the timer stays past its limit, the next Update tries again.
    truck->m_TempTime = truck->m_AnimationTime + 0.01f;
    float waited = truck->m_TempTime;
    truck->Update();
    EXPECT_EQ(truck->m_TempTime, waited);
    EXPECT_EQ(DriverState(), "Player_Happy01");
}

TEST_F(DrivingTest, SnoringStartsTwoSecondsInAndWakesWithAnA02) {
    truck = MakeTruck();
    truck->_ControllerState = CS::Defult;
    // The routine runs up to its first wait inside StartRoutine, so the snoring source can be read
    // without running a frame. Playback begins 2 s into the clip, and the waking voice must not be
    // there yet.
    truck->StartRoutine(truck->IE_DragonSnoring());
    AudioSource* snore = App::MgrAudio()->m_Audios["snoring_kids_loop"].Get();
    ASSERT_NE(snore, nullptr);
    EXPECT_NEAR(snore->time(), 2.0f, 0.05f);
    EXPECT_FALSE(Remembered("a02"));
    RunSeconds(2.05);
    EXPECT_TRUE(Remembered("a02"));
}

// --- smoke --------------------------------------------------------------------------

class SmokeTest : public DrivingTest {
protected:
    // Makes n systems on objects of their own, named S0, S1 and so on in vector order. The tests
    // preset fields on them before calling Apply, to tell what a column writes from what it
    // leaves.
    std::vector<Ref<ParticleSystem>> Systems(int n) {
        std::vector<Ref<ParticleSystem>> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(world().CreateObject("S" + std::to_string(i))->AddComponent<ParticleSystem>());
        return out;
    }
};

TEST_F(SmokeTest, RedAndYellowColumnsFollowTheSpeedRatioAndDirection) {
    using C = TruckSmoke::Column;
    using T = Truck::SmokeType;
    // Half of the maximum speed, driving forward. The red rate is 2 + 10 * ratio, so 0.5 gives 7.
    auto red = Systems(1);
    TruckSmoke::Apply(T::Red, C::Drive, red, 0.5f, 1);
    EXPECT_FLOAT_EQ(red[0]->startSpeed, 1);
    EXPECT_FLOAT_EQ(red[0]->startLifetime, 0.5f);
    EXPECT_FLOAT_EQ(red[0]->rateOverTime, 7);
    // Emission is switched off by hand so that the start column has to switch it on again. The
    // close column then stops it.
    red[0]->emission = false;
    TruckSmoke::Apply(T::Red, C::Start, red, 0, 1);
    EXPECT_TRUE(red[0]->emission);
    EXPECT_FLOAT_EQ(red[0]->rateOverTime, 8);
    TruckSmoke::Apply(T::Red, C::Close, red, 0, 1);
    EXPECT_FALSE(red[0]->emission);

    auto yellow = Systems(3);
    for (auto& p : yellow) p->startLifetime = 0.7f;
    // The last argument is the direction and flips the sign of the start speeds, while the rates
    // stay positive. At ratio 0.5, S0 gets speed 3 and rate 6.5; the truck's own step in the next
    // test shows the same system at ratio 0 with 2 and 5.
    TruckSmoke::Apply(T::Yellow, C::Drive, yellow, 0.5f, -1);  // reversing blows the smoke forward
    float speeds[] = {-3, -1.5f, -3}, rates[] = {6.5f, 37.5f, 40};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(yellow[i]->startSpeed, speeds[i]) << "S" << i;
        EXPECT_FLOAT_EQ(yellow[i]->rateOverTime, rates[i]) << "S" << i;
        EXPECT_FLOAT_EQ(yellow[i]->startLifetime, 0.7f) << "a column leaves what it does not name";
    }
    TruckSmoke::Apply(T::Yellow, C::Brake, yellow, 1, 1);
    EXPECT_FLOAT_EQ(yellow[1]->startSpeed, 1) << "the brake column is the idle one";
    EXPECT_FLOAT_EQ(yellow[1]->rateOverTime, 30);
}

TEST_F(SmokeTest, MissingSystemsAreSkippedAndNoMaxSpeedMeansRatioZero) {
    auto two = Systems(2);
    // The list has a null entry and is also one short of the three systems the yellow column
    // names. Both gaps must be passed over while the system that does exist is still tuned.
    two[1] = nullptr;
    TruckSmoke::Apply(Truck::SmokeType::Yellow, TruckSmoke::Column::Start, two, 0, 1);  // names S0..S2
    EXPECT_FLOAT_EQ(two[0]->rateOverTime, 8);

    // The truck's own smoke step, with a smoke of one child where Yellow tunes three.
    truck = MakeTruck();
    SceneObject* smoke = world().Instantiate(Templates::Get("Prefabs/SmokeA").Root());
    truck->_Smoke = smoke;
    truck->_SmokeType = Truck::SmokeType::Yellow;
    // Start collects the particle systems from the smoke's children, so _Smoke and _SmokeType have
    // to be set before it runs. A smoke with too few children is logged and the truck carries on
    // with those it found.
    truck->Start();
    EXPECT_TRUE(LoggedContaining("fewer children"));
    ASSERT_EQ(truck->m_SmokePS.size(), 1u);
    EXPECT_EQ(truck->m_SmokePS[0]->sortingOrder, 90);
    truck->_ControllerState = CS::Defult;
    truck->_TruckState = TS::Back;
    truck->_TruckAudio = Truck::TruckAudio::Engine_Drving;
    // Speed divided by a target of 0 has no usable value, so the ratio counts as 0. The direction
    // is still applied, which gives the base speed 2 as -2 and the base rate 5 unchanged.
    truck->m_MaxSpeed = 0;  // after a hand brake
    truck->m_CurrentSpeed = -3;
    truck->LateUpdate();
    EXPECT_FLOAT_EQ(truck->m_SmokePS[0]->startSpeed, -2) << "a = 0, s = -1";
    EXPECT_FLOAT_EQ(truck->m_SmokePS[0]->rateOverTime, 5);
}

TEST_F(SmokeTest, RedHoldsItsDrivingValuesUnderTwoFingersAndStartSkipsIdle) {
    truck = MakeTruck();
    truck->_Smoke = world().Instantiate(Templates::Get("Prefabs/SmokeA").Root());
    truck->_SmokeType = Truck::SmokeType::Red;
    truck->Start();
    ParticleSystem* s0 = truck->m_SmokePS[0].Get();
    truck->_ControllerState = CS::Defult;
    // With no acceleration the speed stays at 5 of 10 through the frames below, so the ratio
    // remains 0.5.
    truck->m_Speed = 0;  // hold the speed where it is
    truck->_TruckAudio = Truck::TruckAudio::Engine_Drving;
    truck->_TruckState = TS::Forward;
    truck->m_MaxSpeed = 10;
    truck->m_CurrentSpeed = 5;
    Input::TouchDown(0, {1000, 300});
    Input::TouchDown(1, {900, 300});
    RunFrames(1);
    // The value 1 is a marker: the drive column would write 7 at this ratio, so a 1 that survives
    // LateUpdate proves that the column was not applied.
    s0->rateOverTime = 1;
    truck->LateUpdate();
    EXPECT_FLOAT_EQ(s0->rateOverTime, 1) << "two fingers: the drive column is not applied";
    Input::TouchUp(1, {900, 300});
    RunFrames(1);
    // The state is set again because the frames and the lifted finger in between may have changed
    // it, and the drive column needs a driving state.
    truck->_TruckState = TS::Forward;
    truck->LateUpdate();
    EXPECT_FLOAT_EQ(s0->rateOverTime, 2 + 10 * 0.5f);

    // Rolling would normally call for the idle column. While the engine sound is still in its
    // start phase the start column takes precedence, recognisable by the rate of 8.
    truck->_TruckState = TS::Intra;
    truck->_TruckAudio = Truck::TruckAudio::Engine_Start;
    truck->LateUpdate();
    EXPECT_FLOAT_EQ(s0->rateOverTime, 8) << "the start column, not the idle one";
    EXPECT_TRUE(s0->emission);
}

// --- the held-finger re-check -------------------------------------------------------

TEST_F(DrivingTest, HeldFingerRecheckReadsTheFingerStillDownOnlyUnderPlayerControl) {
    // The re-check counts the fingers that are down. Exactly one drives by its side, while none or
    // two leave the truck rolling with its old target. Unlike a fresh touch, a finger held on the
    // middle column reverses here, because only positions right of the centre count as forward.
    truck = MakeTruck();
    struct Case {
        std::vector<Vec2> fingers;
        CS control;
        TS state;
        float max;
        PS mood;
    } cases[] = {
        {{}, CS::PlayerController, TS::Intra, 5, PS::Idle},
        {{{900, 300}}, CS::PlayerController, TS::Forward, 11, PS::Driving},
        {{{100, 300}}, CS::PlayerController, TS::Back, 8, PS::Driving},
        {{{kW / 2, 300}}, CS::PlayerController, TS::Back, 8, PS::Driving},  // the middle column reverses here
        {{{900, 300}, {100, 300}}, CS::PlayerController, TS::Intra, 5, PS::Idle},
        // Taken over (a scare ending after the finish gate, a scripted sequence): untouched.
        {{}, CS::SystemController, TS::Forward, 5, PS::Nervous},
        {{{100, 300}}, CS::Defult, TS::Forward, 5, PS::Nervous},
    };
    for (auto& c : cases) {
        truck->_ControllerState = CS::Defult;  // the touches themselves must not drive
        for (size_t i = 0; i < c.fingers.size(); ++i) Input::TouchDown(static_cast<int>(i), c.fingers[i]);
        RunFrames(1);
        truck->_ControllerState = c.control;
        // The presets are chosen to expose a write. A re-check that acts changes the state, the
        // target or the mood, while under the other two kinds of control Forward, 5 and Nervous
        // must all come through unchanged.
        truck->_TruckState = TS::Forward;
        truck->_PlayerState = PS::Nervous;
        truck->m_MaxSpeed = 5;
        truck->RecognitionFingerDown();
        EXPECT_EQ(truck->_TruckState, c.state) << c.fingers.size() << " fingers";
        EXPECT_EQ(truck->m_MaxSpeed, c.max) << c.fingers.size() << " fingers";
        EXPECT_EQ(truck->_PlayerState, c.mood) << c.fingers.size() << " fingers";
        // Control is taken away again before the fingers are lifted, so their release does not
        // steer the truck. The frame that follows clears the touches before the next case.
        truck->_ControllerState = CS::Defult;
        for (size_t i = 0; i < c.fingers.size(); ++i) Input::TouchUp(static_cast<int>(i), c.fingers[i]);
        RunFrames(1);
    }
}

// --- support behaviours -------------------------------------------------------------

TEST_F(DrivingTest, DropZoneTakesOverLowersTheTruckAndHandsBackWhenBothWheelsAreDown) {
    truck = MakeTruck();
    SceneObject* floor = Collider("DropFloor");
    SceneObject* zone = world().CreateObject("DropZone");
    auto* drop = zone->AddComponent<TruckDropEvent>();
    drop->_DropFloor = floor;
    // One frame lets the drop behaviour start up before the relays are used. From here on the test
    // calls the relays itself, which fixes the order of the contacts instead of leaving it to the
    // physics.
    RunFrames(1);
    Rigidbody2D* body = Truck::BodyOf(truck->_TruckBody);
    Collider2D* cab = truck->_TruckBody->GetComponent<Collider2D>();
    Collider2D* bed = truck->_Trailer->GetComponent<Collider2D>();
    Collider2D* rear = truck->_Wheels[0]->GetComponent<Collider2D>();
    Collider2D* front = truck->_Wheels[1]->GetComponent<Collider2D>();
    auto* zoneRelay = Collider2DEvent::Get(zone);
    auto* floorRelay = Collider2DEvent::Get(floor);

    floorRelay->OnTriggerEnter2D(rear);  // under player control a wheel on the floor sets nothing
    EXPECT_FALSE(drop->m_IsLeftDrop);

    // The part that enters first decides the direction: the cab means forward at 3, the bed means
    // reverse at -3. If the second contact counted as well, the state below would be Back.
    zoneRelay->OnTriggerEnter2D(cab);
    zoneRelay->OnTriggerEnter2D(bed);  // the same frame: ignored, a drop is under way
    EXPECT_EQ(truck->_ControllerState, CS::Defult);
    EXPECT_EQ(truck->_TruckState, TS::Forward);
    EXPECT_FLOAT_EQ(truck->m_CurrentSpeed, 3);
    EXPECT_EQ(truck->m_MaxSpeed, 11);
    EXPECT_EQ(truck->_PlayerState, PS::Nervous);
    // Gravity is tripled for the duration of the drop and must return to 1 when control is handed
    // back, or the truck would stay heavy for the rest of the level.
    EXPECT_FLOAT_EQ(body->gravityScale(), 3);
    EXPECT_EQ(drop->m_Index, 1);

    // The rear wheel was already inside the floor: its stay counts as landing.
    floorRelay->OnTriggerStay2D(rear);
    EXPECT_TRUE(drop->m_IsLeftDrop);
    EXPECT_EQ(truck->_TruckState, TS::Intra);
    Input::TouchDown(0, {1000, 300});
    // A finger is already held here. With control at Defult, a change to PlayerController after
    // the frame could come only from the drop ending too early.
    truck->_ControllerState = CS::Defult;
    RunFrames(1);
    EXPECT_EQ(truck->_ControllerState, CS::Defult) << "one wheel down is not enough";

    // The second wheel completes the landing. The hand-back restores control and gravity, clears
    // both wheel flags and the index so the zone can work again, and re-reads the held finger,
    // which at x = 1000 is on the right half.
    floorRelay->OnTriggerEnter2D(front);
    RunFrames(1);
    EXPECT_EQ(truck->_ControllerState, CS::PlayerController);
    EXPECT_FLOAT_EQ(body->gravityScale(), 1);
    EXPECT_EQ(truck->_TruckState, TS::Forward) << "the finger still held drives on at once";
    EXPECT_EQ(drop->m_Index, 0);
    EXPECT_FALSE(drop->m_Drop || drop->m_IsLeftDrop || drop->m_IsRightDrop);

    zoneRelay->OnTriggerEnter2D(bed);  // armed again; the bed first means reversing over
    EXPECT_EQ(truck->_TruckState, TS::Back);
    EXPECT_FLOAT_EQ(truck->m_CurrentSpeed, -3);
}

TEST_F(DrivingTest, BoostZoneRaisesTheTargetForTheFrontWheelAndExitSetsEightOrEleven) {
    truck = MakeTruck();
    auto* boost = world().CreateObject("Boost")->AddComponent<ChangeTruckSpeed>();
    RunFrames(1);
    // The zone tells the wheels apart by name, so plain colliders with the tyre names are enough
    // and the truck's own wheels are not needed.
    Collider2D* front = Of(Collider("轮胎_R"));
    Collider2D* rear = Of(Collider("轮胎_L"));
    // Staying in the zone gives 20 for the front wheel while driving forward, and nothing
    // otherwise. Leaving it sets 8 when reversing and 11 in the other states, even when rolling or
    // braking. The preset of 5 shows where nothing was written.
    struct Case {
        TS state;
        Collider2D* wheel;
        bool exit;
        float max;
    } cases[] = {{TS::Forward, front, false, 20}, {TS::Back, front, false, 5},    {TS::Forward, rear, false, 5},
                 {TS::Back, front, true, 8},      {TS::Forward, front, true, 11}, {TS::Brakehand, front, true, 11},
                 {TS::Intra, front, true, 11},    {TS::Back, rear, true, 5}};
    for (auto& c : cases) {
        truck->m_MaxSpeed = 5;
        truck->_TruckState = c.state;
        if (c.exit) boost->OnTriggerExit2D(c.wheel);
        else boost->OnTriggerStay2D(c.wheel);
        EXPECT_EQ(truck->m_MaxSpeed, c.max)
            << static_cast<int>(c.state) << (c.exit ? " exit " : " stay ") << c.wheel->gameObject()->name();
    }
}

TEST_F(DrivingTest, CameraFollowsTheCabOnlyStrictlyInsideItsStretch) {
    truck = MakeTruck();
    SceneObject* cam = world().CreateObject("Cam");
    auto* follow = cam->AddComponent<CameraFollowTrack>();
    RunFrames(1);
    // Both ends are excluded, so a cab exactly at 0 or 50 leaves the camera where it was. In the
    // first case start and end coincide, so no position lies between them and the camera stays
    // put.
    struct Case {
        float start, end, cabX;
        bool follows;
    } cases[] = {{100, 100, 100, false}, {0, 50, 10, true}, {0, 50, 0, false}, {0, 50, 50, false}, {0, 50, 60, false}};
    for (auto& c : cases) {
        follow->_StartX = c.start;
        follow->_EndX = c.end;
        // The camera is parked at -7, a place the rule would not choose for these cabs, so an
        // unmoved camera can be told from one that followed.
        cam->transform()->SetPosition({-7, -7, -7});
        truck->_TruckBody->transform()->SetPosition({c.cabX, 1, 0});
        follow->LateUpdate();
        Vec3 at = cam->transform()->position();
        if (c.follows) {
            EXPECT_FLOAT_EQ(at.x, c.cabX);
            EXPECT_FLOAT_EQ(at.y, 3.5f);
            EXPECT_FLOAT_EQ(at.z, -22.5f);
        } else {
            EXPECT_FLOAT_EQ(at.x, -7) << "cab at " << c.cabX;
        }
    }
}

TEST_F(DrivingTest, LevelCameraKeepsTheLongestTruckInViewOnEveryScreenShape) {
    // The car carrier with a car on its bed reaches about 4.5 units behind the cab and 1.5 ahead,
    // 1.5 below its centre and 2.2 above. Without the minimum width a 4:3 screen shows 6.67 units
    // either side of the cab; the rule keeps 8.9.
    truck = MakeTruck();
    SceneObject* camObj = world().CreateObject("Cam");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 5;
    auto* follow = camObj->AddComponent<CameraFollowTrack>();
    follow->_StartX = 0;
    follow->_EndX = 500;
    RunFrames(1);
    // The test sets only orthographicSize. The minimum width is that of a 16:9 screen at this
    // size: 10 * 16 / 9 = 17.78, or 8.89 on either side.
    EXPECT_NEAR(cam->minVisibleWidth, 10 * 16.0f / 9.0f, 1e-4);
    const int shapes[][2] = {{1024, 768}, {1280, 720}, {1920, 1200}, {2340, 1080}, {2560, 1080}};
    for (auto& s : shapes) {
        SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
        Device::SetScreenSize(s[0], s[1]);
        truck->_TruckBody->transform()->SetPosition({120, 4, 0});
        follow->LateUpdate();
        Rect view = cam->ViewBounds();
        // The box is given by its lower left corner and its size: 4.5 + 1.5 = 6 wide and 1.5 + 2.2
        // = 3.7 high.
        Rect truckBox{120 - 4.5f, 4 - 1.5f, 6, 3.7f};
        EXPECT_LE(view.x, truckBox.x - 2) << "room behind the truck";
        EXPECT_GE(view.x + view.w, truckBox.x + truckBox.w + 5) << "the road ahead";
        EXPECT_LE(view.y, truckBox.y);
        EXPECT_GE(view.y + view.h, truckBox.y + truckBox.h);
        // The view grows taller when the screen is narrower than 16:9. 1024x768 needs 17.78 * 0.75
        // = 13.33 and 1920x1200 needs 11.11. On 2340x1080 the width rule would ask for about 8.2,
        // so the normal height of 10 stays and the view is wider instead.
        EXPECT_NEAR(view.h, std::max(10.0f, 10 * 16.0f / 9.0f * s[1] / s[0]), 1e-3);
    }
}

TEST_F(DrivingTest, TyresSoundOnObstaclesAboveTwoAndOnTheFloorAboveTen) {
    truck = MakeTruck();
    auto* tyre = truck->_Wheels[0]->AddComponent<TruckWheelsEvent>();
    // The limits are exclusive and depend on the tag: above 2 for obstacles and the pontoon
    // bridge, above 10 for the floor. An untagged object makes no sound at any of the speeds
    // tried. Exactly 2 and exactly 10 are the silent edge cases.
    struct Case {
        const char* tag;
        float speed;
        const char* clip;
    } cases[] = {{"Obstacles", 3, "car_tire"}, {"PontoonBridge", 2.5f, "car_tire"},
                 {"Obstacles", 2, nullptr},    {"Floor", 11, "truck_down"},
                 {"Floor", 10, nullptr},       {"Untagged", 30, nullptr}};
    for (auto& c : cases) {
        App::MgrAudio()->m_Audios.clear();
        int tyreSounds = 0;
        SceneObject* other = Collider("Other", c.tag);
        Collision2D hit;
        hit.gameObject = other;
        hit.collider = Of(other);
        hit.relativeVelocity = {0, -c.speed};
        tyre->OnCollisionEnter2D(hit);
        // The two sounds are looked for in different places: car_tire by its sound object in the
        // world, truck_down among the sources MgrAudio remembers.
        world().ForEachObject([&](SceneObject* o) { tyreSounds += o->name() == "Audio:car_tire"; });
        std::string heard = tyreSounds ? "car_tire" : Remembered("truck_down") ? "truck_down" : "";
        EXPECT_EQ(heard, c.clip ? c.clip : "") << c.tag << " at " << c.speed;
        RunSeconds(0.6);  // the one-shots end and are cleaned up
        world().DestroyImmediate(other);
    }
}

TEST_F(DrivingTest, FloorSensorTellsWhetherTheTruckStandsOnTheFloor) {
    truck = MakeTruck();
    auto* sensor = world().CreateObject("Sensor")->AddComponent<BrakeHandDetection>();
    RunFrames(1);
    Collider2D* floor = Of(Collider("Ground", "Floor"));
    Collider2D* water = Of(Collider("Pond", "Water"));
    // Leaving the floor comes first, so the flag is known to be false before the water is tried.
    // Water must then neither set the flag on contact nor clear it on leaving, since the sensor
    // reacts to the floor's tag.
    sensor->OnTriggerExit2D(floor);
    EXPECT_FALSE(truck->_BrakeHand);
    sensor->OnTriggerStay2D(water);
    EXPECT_FALSE(truck->_BrakeHand);
    sensor->OnTriggerStay2D(floor);
    EXPECT_TRUE(truck->_BrakeHand);
    sensor->OnTriggerExit2D(water);
    EXPECT_TRUE(truck->_BrakeHand);
}

// --- set-up -------------------------------------------------------------------------

TEST_F(DrivingTest, LevelSetUpWithNothingRecordedTakesTheFirstBodyAddsNoPartsAndStartsTheEngine) {
    InitTruck* init = SetUpLevel({});
    ASSERT_TRUE(init->m_Truck);
    // The set-up has placed the truck, but the truck's own start runs in this frame. The states
    // and sounds below are read after both.
    RunFrames(1);
    EXPECT_EQ(init->_Truck->name(), "TruckA(Clone)") << "no saved body: the first template";
    EXPECT_EQ(init->_Truck->transform()->parent(), init->transform());
    Truck* t = init->m_Truck.Get();
    EXPECT_EQ(t->_ControllerState, CS::PlayerController);
    EXPECT_EQ(t->_TruckState, TS::Intra);
    EXPECT_EQ(t->_TruckAudio, Truck::TruckAudio::Engine_Start);
    EXPECT_EQ(Truck::BodyOf(t->_TruckBody)->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("game_guilty_pleasure_loop"));
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("engine_start"));
    EXPECT_EQ(init->m_Animator->CurrentStateName(0), "Defult") << "no light was fitted: no light state";
    EXPECT_FALSE(t->_Smoke) << "no exhaust was fitted: no smoke";
    EXPECT_TRUE(t->m_SmokePS.empty());
    // The wait of 1.1 s reaches past the change from the starting sound to the running one. It
    // also gives a horn time to sound, which must not happen without a light.
    RunSeconds(1.1);
    for (const char* horn : {"top_horn1", "top_horn2", "top_horn3", "top_horn4", "top_horn5"})
        EXPECT_FALSE(Remembered(horn)) << horn << ": no light, no horn";
    EXPECT_EQ(t->_TruckAudio, Truck::TruckAudio::Engine_Drving) << "the running sound took over after 0.8 s";
}

TEST_F(DrivingTest, LevelSetUpPicksTheSavedBodyAndFallsBackOnUnknownParts) {
    // The saved parts are body, wheel, light and exhaust in this order. An empty name means that
    // nothing was fitted, and the set-up must handle it as calmly as a name it does not know.
    InitTruck* init = SetUpLevel({"车身2", "", "", ""});
    EXPECT_EQ(init->_Truck->name(), "TruckB(Clone)");
    init = SetUpLevel({"车身9", "轮胎1", "灯7", "排气管8"});
    EXPECT_EQ(init->_Truck->name(), "TruckA(Clone)");
    EXPECT_EQ(init->m_Animator->CurrentStateName(0), "Defult") << "an unknown light plays nothing";
    EXPECT_FALSE(init->m_Truck->_Smoke) << "an unknown exhaust gives no smoke";
    // This exhaust selects the smoke template and the smoke type together. They have to match,
    // because the yellow columns tune three systems and this smoke brings three.
    init = SetUpLevel({"车身1", "轮胎1", "灯1", "排气管2"});
    ASSERT_TRUE(init->m_Truck->_Smoke);
    EXPECT_EQ(init->m_Truck->_Smoke->name(), "SmokeB(Clone)");
    EXPECT_EQ(init->m_Truck->_Smoke->transform()->parent(), init->m_Truck->_Exhaust->transform());
    EXPECT_EQ(init->m_Truck->_SmokeType, Truck::SmokeType::Yellow);
    EXPECT_EQ(init->m_Animator->CurrentStateName(0), "Light01");
    // The truck gathers its smoke systems when it starts, in this frame. The set-up must therefore
    // have attached the smoke earlier, or the list would stay empty.
    RunFrames(1);
    EXPECT_EQ(init->m_Truck->m_SmokePS.size(), 3u) << "the truck saw the smoke (three puffs) when it started";
}

TEST_F(DrivingTest, FactorySetUpClearsTheCargoAndStarsAndLeavesTheTruckToTheFactory) {
    MgrData* data = App::MgrData();
    // Cargo and stars are filled in first, so that the empty list and the 0 below prove a reset
    // and not just an untouched start.
    data->_TruckLoadingDataLeft = {"Cake"};
    data->_StarCount = 12;
    InitTruck* init = SetUpLevel({}, InitTruck::Model::Loading);
    EXPECT_TRUE(data->_TruckLoadingDataLeft.empty());
    EXPECT_EQ(data->_StarCount, 0);
    EXPECT_EQ(init->m_Truck->_ControllerState, CS::Defult);
    EXPECT_FALSE(init->m_Truck->_Smoke);
    EXPECT_FALSE(App::MgrAudio()->IsPlaying("game_guilty_pleasure_loop"));
    EXPECT_EQ(Truck::BodyOf(init->m_Truck->_TruckBody)->bodyType(), RigidbodyType2D::Kinematic);
}

TEST_F(DrivingTest, OnlyTheLastCargoOfASlotCountsAndASlotWithoutItsGoodsIsSkipped) {
    MgrData* data = App::MgrData();
    // The left slot ends in a name that is no good and shows nothing, although Cake stands before
    // it. The centre is empty. The right slot ends in Banana, a fruit, and this bed has no
    // component to display one, so the slot is logged and skipped.
    data->_TruckLoadingDataLeft = {"Cake", "NotAGood"};
    data->_TruckLoadingDataCenter = {};
    data->_TruckLoadingDataRight = {"NotAGood", "Banana"};
    InitTruck* init = SetUpLevel({});
    EXPECT_FALSE(LoggedContaining("\"Cake\"")) << "an earlier entry is ignored";
    EXPECT_TRUE(LoggedContaining("LoadingFruitEvent")) << "the bed's slot has no fruit display";
    EXPECT_EQ(init->m_Truck->_ControllerState, CS::PlayerController) << "the set-up goes on";
    // CargoOf turns a name into the component type that displays it and the index within that
    // component. It returns false for a good that levels do not show, so callers have to check the
    // result before using either value.
    std::string type;
    int index = -1;
    ASSERT_TRUE(InitTruck::CargoOf("WheatBread", type, index));
    EXPECT_EQ(type, "LoadingFoodsEvent");
    EXPECT_EQ(index, 22);
    ASSERT_TRUE(InitTruck::CargoOf("Football", type, index));
    EXPECT_EQ(type, "LoadingToyEvent");
    EXPECT_EQ(index, 21);
    EXPECT_FALSE(InitTruck::CargoOf("Violin", type, index)) << "not shown in a level";
}

// --- stars and the finish -----------------------------------------------------------

TEST_F(DrivingTest, StarCountsOnceForCabAndBedTogetherAndWithoutBeingSeen) {
    truck = MakeTruck();
    // The flash ends with an animation event that calls DestroyStar at 0.3 s. Without the event,
    // or with an animator that is not running, the star would stay in the world.
    WriteContent("anim/test_star.controller.json",
                 R"({"states": [{"name": "Star_Idle", "clip": {"length": 1, "loop": true}},
                                {"name": "Star_Flashing", "clip": {"length": 0.3, "events": [{"time": 0.3, "function": "DestroyStar"}]}}]})");
    SceneObject* star = world().CreateObject("Star");
    star->transform()->SetPosition({0.3f, 0, 0});  // where the cab and the bed meet
    auto* shape = star->AddComponent<BoxCollider2D>();
    shape->SetIsTrigger(true);
    auto* animator = star->AddComponent<Animator>();
    animator->SetController(ResourceStore::Load<AnimatorController>("anim/test_star"));
    star->AddComponent<StarEvent>();
    // The reference turns empty once its object is destroyed, which lets the last check ask about
    // the star without touching freed memory.
    Ref<SceneObject> alive(star);
    // From 4, one pickup gives 5. Counting the cab and the bed separately would give 6.
    App::MgrData()->_StarCount = 4;
    RunFrames(1);
    EXPECT_FALSE(animator->enabled()) << "stars animate only once seen";
    RunFrames(3);
    EXPECT_EQ(App::MgrData()->_StarCount, 5);
    // The star's collider is off after the pickup, so later contacts find nothing to touch while
    // the flash is still to play.
    EXPECT_FALSE(shape->enabled());
    EXPECT_EQ(animator->CurrentStateName(), "Star_Flashing");
    // The animator is switched on by hand in place of the star being seen. Only then does the
    // flash advance to its event; the counting above worked without it.
    animator->SetEnabled(true);
    RunSeconds(0.5);
    EXPECT_FALSE(alive) << "the end of the flash destroys the star";
}

TEST_F(DrivingTest, RewardStarsAreOneUpToTenTwoUpToTwentyThenThree) {
    WriteContent("Resources/Prefabs/Reward.template.json", R"({"name": "Reward"})");
    // The cases sit on both sides of each step: 10 still gives one star and 11 gives two, 20 gives
    // two and 21 gives three. Even 0 collected earns one star.
    struct Case {
        int collected, stars;
    } cases[] = {{0, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {35, 3}};
    for (auto& c : cases) {
        EXPECT_EQ(SuccessfulStarEvent::RewardStars(c.collected), c.stars);
        App::MgrData()->_StarCount = c.collected;
        SceneObject* display = world().CreateObject("Display");
        // There is an anchor for the highest reward. The stars are created as children of the
        // anchors, so adding up the child counts after the routine gives the number shown.
        std::vector<Ref<Transform>> anchors;
        for (int i = 0; i < 3; ++i) anchors.emplace_back(world().CreateObject("Anchor", display)->transform());
        auto* success = display->AddComponent<SuccessfulStarEvent>();
        success->_Star = Templates::Get("Prefabs/Reward").Root();
        success->_StarPos = anchors;
        success->StartPlay();
        success->StartRoutine(success->IE_InitStar());
        RunSeconds(2.5);
        int made = 0;
        for (auto& a : anchors) made += static_cast<int>(a->childCount());
        EXPECT_EQ(made, c.stars) << c.collected << " collected";
        world().DestroyImmediate(display);
    }
}

TEST_F(DrivingTest, FinishGateDrivesToTheStopLineBrakesShowsTheDisplayAndLoadsTheTitle) {
    // The title scene has to exist because the end of the sequence loads it by name.
    WriteScene("title");
    truck = MakeTruck();
    WriteContent("Resources/Prefabs/Display.template.json", R"({"name": "Display"})");
    SceneObject* cam = world().CreateObject("Camera");
    cam->SetTag("MainCamera");
    // The camera is placed away from the origin so that the display's position can be traced to
    // it: the display takes x and y from here and lies at z = 0.
    cam->transform()->SetPosition({40, 6, -22.5f});
    auto* ui = cam->AddComponent<UICamera>();
    SceneObject* gateObj = world().CreateObject("Gate");
    SceneObject* stop = Collider("StopLine");
    auto* gate = gateObj->AddComponent<GameOver>();
    gate->_Stop = stop;
    gate->_Successful = Templates::Get("Prefabs/Display").Root();
    App::MgrAudio()->Play("game_guilty_pleasure_loop", true);
    RunFrames(1);
    Collider2D* front = truck->_Wheels[1]->GetComponent<Collider2D>();
    Collider2D* rear = truck->_Wheels[0]->GetComponent<Collider2D>();

    gate->OnTriggerEnter2D(rear);
    EXPECT_EQ(truck->_ControllerState, CS::PlayerController) << "only the front wheel counts";
    gate->OnTriggerEnter2D(front);
    EXPECT_EQ(truck->_ControllerState, CS::SystemController);
    EXPECT_EQ(truck->_TruckState, TS::Forward);
    EXPECT_EQ(truck->m_MaxSpeed, 11);
    EXPECT_EQ(truck->_PlayerState, PS::Driving);
    EXPECT_FALSE(ui->enabled());
    // A touch at x = 10 is on the left half and would reverse or brake under player control. The
    // state staying Forward shows that the gate has taken over.
    truck->OnFingerDown(FingerEvent{0, {10, 300}});
    EXPECT_EQ(truck->_TruckState, TS::Forward) << "fingers no longer count";

    // The gate listens to the stop line through its relay, so calling the relay stands for the
    // front wheel reaching the line. The line is switched off afterwards and cannot trigger the
    // ending a second time.
    Collider2DEvent::Get(stop)->OnTriggerEnter2D(front);
    EXPECT_EQ(truck->_TruckState, TS::Brakehand);
    EXPECT_EQ(truck->_PlayerState, PS::Idle);
    EXPECT_FALSE(truck->_PlayerAnimator->enabled());
    EXPECT_EQ(truck->_TruckAudio, Truck::TruckAudio::Engine_Brakehand);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("digger_brakes"));
    EXPECT_FALSE(stop->activeSelf());

    // 1.9 s and then 0.2 s more straddle the 2 s delay: the display is still absent before it and
    // present after it.
    RunSeconds(1.9);
    EXPECT_EQ(gateObj->childCount(), 0u);
    RunSeconds(0.2);
    ASSERT_EQ(gateObj->childCount(), 1u) << "the display 2 s after the stop line";
    Vec3 at = gateObj->GetChild(0)->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 40);
    EXPECT_FLOAT_EQ(at.y, 6);
    EXPECT_FLOAT_EQ(at.z, 0);
    EXPECT_EQ(truck->_TruckAudio, Truck::TruckAudio::Engine_Close);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("end_cheers"));
    EXPECT_FALSE(App::MgrAudio()->IsPlaying("game_guilty_pleasure_loop"));
    EXPECT_FALSE(App::MgrLevel()->m_Loading);
    // The title must not be loading when the display appears, but has to be by 8.1 s after the
    // stop line, which leaves the display and the cheers time to play.
    RunSeconds(6.0);
    EXPECT_TRUE(App::MgrLevel()->m_Loading);
    EXPECT_EQ(App::MgrLevel()->m_LevelName, "title");
}

}  // namespace
}  // namespace lh::test
