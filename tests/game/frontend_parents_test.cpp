// The ways out of a scene and the parental gate: the back key per scene type, the
// pause-and-ask dialog, the two-tap home button and the addition-sum gate. The views are
// the game's own templates, copied from the built content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "anim/Animator.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrLevel.h"
#include "game/frame/MgrPrefab.h"
#include "game/frontend/ConfirmView.h"
#include "game/frontend/Home.h"
#include "game/frontend/NumLockView.h"
#include "game/frontend/QuitApp.h"
#include "gui/UICamera.h"
#include "gui/UILabel.h"
#include "gui/UIRoot.h"
#include "input/Input.h"
#include "io/Device.h"
#include "render/Camera.h"
#include "scene/SceneManager.h"
#include "support/ParentsHelpers.h"

namespace lh::test {
namespace {

using namespace lh::game;

// Drives the back key, the home button and the addition gate with injected keys and touches, in
// small scenes built from JSON text and the game's templates. Each fixture loads its scene first,
// then a test presses something, lets frames or seconds run, and looks at the scene requests, the
// live views and the time scale. Many waits are measured from the moment of a tap, because the
// taps and frames in between use up time of their own. Views that may destroy themselves are
// watched through a Ref.
class BackKeyTest : public ParentsTest {
protected:
    // The scene is put together as text: backType goes in as it is, and extra, when given, must
    // begin with a comma to continue the object list.
    void LoadWith(const std::string& backType, const std::string& extra = "") {
        Load("level",
             std::string(kMainCamera) + R"(, {"name": "Back", "components": [{"type": "QuitApp", "_BackType": ")" +
                 backType + "\"}]}" + extra);
        RunFrames(1);
    }
    // The frame after the release lets the key-up be noticed, so the next call counts as a new
    // press.
    void HoldBack(int frames) {
        Input::InjectKey(SDLK_ESCAPE, true);
        RunFrames(frames);
        Input::InjectKey(SDLK_ESCAPE, false);
        RunFrames(1);
    }
    int Dialogs() { return static_cast<int>(world().FindObjectsOfType<ConfirmView>(true).size()); }
};

TEST_F(BackKeyTest, EachBackTypeActsOncePerPressHoweverLongItIsHeld) {
    struct Case {
        const char* type;
        bool quits;
        int titleLoads;
        int dialogs;
    };
    // EXP is the one type here that stays in the level: it opens a dialog and asks for no load,
    // while the others quit or request "title" once.
    const Case cases[] = {{"Quit", true, 0, 0}, {"Title", false, 1, 0}, {"Defult", false, 1, 0}, {"EXP", false, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The request list and the quit flag outlive a scene, so without this a case would see the
        // results of the one before.
        requests.clear();
        Device::ResetQuit();
        LoadWith(c.type);
        // An action run on every frame of the hold would show up here as many loads or dialogs
        // instead of one.
        HoldBack(90);
        EXPECT_EQ(Device::QuitRequested(), c.quits);
        EXPECT_EQ(Requests("title"), c.titleLoads);
        EXPECT_EQ(Dialogs(), c.dialogs);
        // The loading flag is cleared by hand on both sides of the wait, so a load marked as
        // running cannot carry over into the next case.
        App::MgrLevel()->m_Loading = false;
        RunSeconds(2);  // let any load finish before the next case
        App::MgrLevel()->m_Loading = false;
    }
    Device::ResetQuit();
}

TEST_F(BackKeyTest, KeyHeldIntoTheNextSceneDoesNothingThere) {
    LoadWith("Title");
    Input::InjectKey(SDLK_ESCAPE, true);
    RunSeconds(3);  // the load, the loading screen and "title" itself, key still down
    ASSERT_EQ(SceneManager::ActiveSceneName(), "title");
    // The key stayed down through the whole change of scene, yet it asked for one load only.
    EXPECT_EQ(Requests("title"), 1);
    // A scene that answers the back key, entered with the key still held.
    requests.clear();
    LoadWith("EXP");
    RunFrames(30);
    EXPECT_EQ(Dialogs(), 0) << "only a new press opens the dialog";
    Input::InjectKey(SDLK_ESCAPE, false);
    RunFrames(1);
    // The frame with the key up has passed, so this is a fresh press and the dialog must open.
    HoldBack(2);
    EXPECT_EQ(Dialogs(), 1);
}

TEST_F(BackKeyTest, DialogFreezesTheLevelUntilCloseAndLeaveGoesToTitle) {
    LoadWith("EXP");
    HoldBack(3);
    ASSERT_EQ(Dialogs(), 1);
    RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 0);
    RunSeconds(2);
    EXPECT_EQ(Time::timeScale(), 0) << "the level stays frozen until a button is tapped";

    // The press feedback runs while the level is frozen.
    SceneObject* close = world().Find("UI Root/ConfirmView(Clone)/Close");
    ASSERT_NE(close, nullptr);
    Vec3 rest = close->transform()->localScale();
    // Pressed and not yet released, so nothing is clicked: the button only grows. With a resting
    // scale of 1 it must pass 1.05 while the time scale is still 0.
    Input::TouchDown(0, ScreenOf(close));
    RunSeconds(0.2);
    EXPECT_GT(close->transform()->localScale().x, rest.x * 1.05f);
    Input::TouchUp(0, ScreenOf(close));
    RunFrames(2);
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_EQ(Time::timeScale(), 1);
    // Close only resumes the level and must not ask for a scene.
    EXPECT_TRUE(requests.empty());

    HoldBack(2);
    ASSERT_EQ(Dialogs(), 1);
    RunFrames(1);
    TapObject(world().Find("UI Root/ConfirmView(Clone)/Leave"));
    // Time runs again at the tap itself, before "title" has been loaded.
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Requests("title"), 1);
    RunSeconds(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "title");
}

TEST_F(BackKeyTest, DialogGoneAnyOtherWayStillUnfreezes) {
    LoadWith("EXP");
    HoldBack(2);
    RunFrames(1);
    ASSERT_EQ(Time::timeScale(), 0);
    // This load passes by both buttons, so the time scale has to be restored by the dialog's
    // removal and not by a click handler.
    ASSERT_TRUE(SceneManager::LoadSceneNow("title"));
    RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(BackKeyTest, NoDialogWhileTheLevelHasSwitchedItsGuiInputOff) {
    LoadWith("EXP");
    Camera::main()->gameObject()->GetComponent<UICamera>()->SetEnabled(false);  // the finish has taken over
    HoldBack(2);
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_EQ(Time::timeScale(), 1) << "a dialog nobody could tap would freeze the game for good";
    // With the GUI input back on, the same key press opens the dialog, which shows that the
    // earlier refusal came from the switched-off camera.
    Camera::main()->gameObject()->GetComponent<UICamera>()->SetEnabled(true);
    HoldBack(2);
    EXPECT_EQ(Dialogs(), 1);
}

// --- home button -------------------------------------------------------------------------

class HomeTest : public ParentsTest {
protected:
    void SetUp() override {
        ParentsTest::SetUp();
        CopyFromData("Resources/Prefabs/Home.template.json");
        WriteScene("selectlevels");
        Load("assembly", std::string(kMainCamera) + R"(, {"template": "Prefabs/Home"})");
        // The button is looked up under the GUI root, where it arrives only after the scene has
        // started, so frames must run before the search.
        RunFrames(2);
        button = world().Find("UI Root/Home/HomeButton");
        ASSERT_NE(button, nullptr) << "the home button moves itself under the GUI root";
        home = button->GetComponent<Home>();
    }
    SceneObject* button = nullptr;
    Home* home = nullptr;
};

TEST_F(HomeTest, SecondTapTooSoonOrTooLateDoesNotLeave) {
    struct Case {
        float second;
        const char* why;
    };
    // The number is the time in seconds from the first tap to the second.
    const Case cases[] = {{0.3f, "within the tap lock"}, {2.3f, "after the re-lock: a new first tap"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Longer than the 2 s window, so the unlock left by the previous case has run out and each
        // case starts locked.
        RunSeconds(2.6);
        ASSERT_TRUE(home->m_Lock);
        const float first = Time::realtime();
        TapObject(button);
        EXPECT_FALSE(home->m_Lock);
        // The time already spent on the first tap is taken off, so the second tap falls at the
        // stated distance from the first.
        RunSeconds(c.second - (Time::realtime() - first));
        EXPECT_EQ(home->m_Lock, c.second > 2.0f) << "locked again 2 s after the first tap";
        TapObject(button);
        // Unlocked in both cases for different reasons: at 0.3 s the first tap's window is still
        // open, at 2.3 s this tap has opened a new one.
        EXPECT_FALSE(home->m_Lock);
        EXPECT_EQ(Requests("title"), 0);
        if (c.second < 2.0f) {
            // Had the ignored tap at 0.3 s restarted the window, it would last until 2.3 s and the
            // button would still be unlocked at 2.05 s.
            RunSeconds(2.05 - (Time::realtime() - first));
            EXPECT_TRUE(home->m_Lock) << "the ignored tap did not extend the window";
        }
    }
}

TEST_F(HomeTest, ConfirmedTapLoadsTheNextLevelAfterAThirdOfASecond) {
    TapObject(button);
    // One second lies after the tap lock and before the lock returns at 2 s, so the next tap
    // confirms.
    RunSeconds(1);
    const float tap = Time::realtime();
    TapObject(button);
    // The request is made at the tap, although the scene changes later.
    ASSERT_EQ(Requests("title"), 1);
    while (SceneManager::ActiveSceneName() == "assembly" && Time::realtime() < tap + 3) RunFrames(1);
    // The loop above gives up after 3 s, so a load that never comes fails here and does not hang
    // the test.
    EXPECT_NE(SceneManager::ActiveSceneName(), "assembly");
    EXPECT_GE(Time::realtime() - tap, 0.3f);
}

TEST_F(HomeTest, UnlockedSpriteEndsFullSizeAfterTheSwapAndShake) {
    TapObject(button);
    // Long enough for the animation, yet short of the 2 s at which the button locks again.
    RunSeconds(1.2);
    SceneObject* unlock = world().Find("UI Root/Home/HomeButton/Unlock");
    SceneObject* lock = world().Find("UI Root/Home/HomeButton/Lock");
    EXPECT_NEAR(unlock->transform()->localScale().x, 1, 1e-3f);
    EXPECT_NEAR(lock->transform()->localScale().x, 0, 1e-3f);
}

// --- parental gate -----------------------------------------------------------------------

class GateTest : public ParentsTest {
protected:
    void SetUp() override {
        ParentsTest::SetUp();
        Load("title", std::string(kMainCamera) + R"(, {"template": "Prefabs/UIRoot"})");
        RunFrames(1);
    }
    // Returns null when the prefab manager refuses a gate. The action given to it counts its own
    // runs in passed.
    NumLockView* Open() {
        SceneObject* v = App::MgrPrefab()->CreateNumLockView([this] { ++passed; });
        RunFrames(1);
        return v ? v->GetComponent<NumLockView>() : nullptr;
    }
    SceneObject* Answer(NumLockView* v, int i) { return v->_Anses[i].Get(); }
    // The next button, wrapping round: a right answer at index 2 gives index 0.
    int WrongIndex(NumLockView* v) { return (v->m_TrueAnsID + 1) % 3; }
    int passed = 0;
};

TEST_F(GateTest, QuestionIsASumWithThreeDifferentAnswersForEverySeed) {
    std::set<int> sums, rightButtons;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        Random::Seed(seed);
        NumLockView* v = Open();
        ASSERT_NE(v, nullptr);
        SCOPED_TRACE(seed);
        ASSERT_GE(v->m_Num1, 10);
        ASSERT_LE(v->m_Num1, 20);
        ASSERT_GE(v->m_Num2, 1);
        ASSERT_LE(v->m_Num2, 10);
        int sum = v->m_Num1 + v->m_Num2;
        std::set<int> shown;
        for (int i = 0; i < 3; ++i) {
            int n = std::stoi(v->_AnsNums[i]->text);
            shown.insert(n);
            ASSERT_LE(std::abs(n - sum), 5);
        }
        // A set drops duplicates, so two equal answers would leave fewer than three.
        ASSERT_EQ(shown.size(), 3u) << "three different numbers";
        ASSERT_EQ(std::stoi(v->_AnsNums[v->m_TrueAnsID]->text), sum);
        ASSERT_EQ(std::stoi(v->_AddNum1->text) + std::stoi(v->_AddNum2->text), sum) << "the shown addends make the sum";
        sums.insert(sum);
        rightButtons.insert(v->m_TrueAnsID);
        // Destroyed at once, because a gate that is still open would make the next Open return
        // null.
        world().DestroyImmediate(v->gameObject());
    }
    // The addends run from 10 to 20 and from 1 to 10, so the sums run from 11 to 30, which is 20
    // values.
    EXPECT_EQ(sums.size(), 20u) << "every sum from 11 to 30 turns up";
    EXPECT_EQ(rightButtons.size(), 3u);
}

TEST_F(GateTest, RightAnswerRunsTheActionOnceHalfASecondAfterTheRelease) {
    NumLockView* v = Open();
    SceneObject* right = Answer(v, v->m_TrueAnsID);
    // Taken before the press, so that press and release land on the same point even if the button
    // moves.
    Vec2 at = ScreenOf(right);
    Input::TouchDown(0, at);
    RunFrames(1);
    Input::TouchUp(0, at);
    RunFrames(1);
    const float released = Time::realtime();
    // The Ref turns false when the view is destroyed, whereas the raw pointer must not be used
    // after that.
    Ref<SceneObject> view(v->gameObject());
    // A second tap on the flying answer and one on another button change nothing.
    TapObject(right);
    TapObject(Answer(v, WrongIndex(v)));
    while (passed == 0 && Time::realtime() < released + 1) RunFrames(1);
    EXPECT_EQ(passed, 1);
    EXPECT_NEAR(Time::realtime() - released, 0.5f, 0.05f);
    // About 0.65 s after the release by now, just past the 0.6 s at which the view goes.
    RunSeconds(0.15);
    EXPECT_FALSE(view) << "gone 0.6 s after the release";
    // A further second gives a wrongly repeated action time to show itself.
    RunSeconds(1);
    EXPECT_EQ(passed, 1);
}

TEST_F(GateTest, WrongPressEndsTheAttemptWhateverFollows) {
    NumLockView* v = Open();
    Ref<SceneObject> view(v->gameObject());
    SceneObject* right = Answer(v, v->m_TrueAnsID);
    // Two fingers: the right answer held, then a wrong one pressed, then the right released.
    Input::TouchDown(0, ScreenOf(right));
    RunFrames(1);
    Input::TouchDown(1, ScreenOf(Answer(v, WrongIndex(v))));
    RunFrames(1);
    // The shake starts on the wrong press itself, before either finger is lifted.
    EXPECT_EQ(v->m_Anim->CurrentStateName(), "Shake");
    Input::TouchUp(0, ScreenOf(right));
    Input::TouchUp(1, ScreenOf(Answer(v, WrongIndex(v))));
    RunFrames(1);
    // All three buttons are tapped, the right one included, while the view is still closing.
    for (int i = 0; i < 3; ++i) TapObject(Answer(v, i));
    RunSeconds(0.5);
    EXPECT_FALSE(view) << "destroyed 0.6 s after the wrong press";
    RunSeconds(1);
    EXPECT_EQ(passed, 0);
}

TEST_F(GateTest, RightReleaseThenWrongPressBeforeTheActionStillPassesOnce) {
    NumLockView* v = Open();
    TapObject(Answer(v, v->m_TrueAnsID));
    TapObject(Answer(v, WrongIndex(v)));  // the answers are off once the right one is in
    // Covers the half second before the action and leaves time for a second run to be noticed.
    RunSeconds(1);
    EXPECT_EQ(passed, 1);
}

TEST_F(GateTest, CloseDropsTheActionAndOnlyOneGateOpensAtATime) {
    NumLockView* v = Open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Open(), nullptr) << "a tap meant for the gate must not stack a second one";
    TapObject(v->_Close.Get());
    RunSeconds(1);
    EXPECT_EQ(world().FindObjectOfType<NumLockView>(true), nullptr);
    EXPECT_EQ(passed, 0);
    EXPECT_NE(Open(), nullptr) << "a closed gate does not hold the next one back";
}

TEST_F(GateTest, AfterAFailedGateANewOneWaitsASecond) {
    NumLockView* v = Open();
    TapObject(Answer(v, WrongIndex(v)));
    const float failed = Time::realtime();
    // Past the 0.6 s that the failed view stays, but within the one-second wait, so no gate is
    // left and a new one is still refused.
    RunSeconds(0.7);
    ASSERT_EQ(world().FindObjectOfType<NumLockView>(true), nullptr);
    EXPECT_EQ(Open(), nullptr);
    // The wait is counted from the wrong press, not from the view's removal: at 1.05 s a new gate
    // must open.
    RunSeconds(1.05 - (Time::realtime() - failed));
    EXPECT_NE(Open(), nullptr);
}

TEST_F(GateTest, WithoutAnActionTheRightAnswerOnlyCloses) {
    // Called directly, because Open always passes an action.
    SceneObject* go = App::MgrPrefab()->CreateNumLockView(nullptr);
    RunFrames(1);
    auto* v = go->GetComponent<NumLockView>();
    Ref<SceneObject> view(go);
    TapObject(Answer(v, v->m_TrueAnsID));
    RunSeconds(1);
    EXPECT_FALSE(view);
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
}

}  // namespace
}  // namespace lh::test
