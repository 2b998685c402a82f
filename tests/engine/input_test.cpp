// Input: touch phases, the mouse as a finger, keys, gestures and scripted input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Script.h"
#include "core/Time.h"
#include "gui/UIRoot.h"
#include "input/Gestures.h"
#include "input/Input.h"
#include "input/InputSystem.h"
#include "io/Device.h"
#include "render/Camera.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// The switch names each phase and has no default, so a compiler that checks enum switches can
// point out a phase added later. A value outside the enum falls through to "?", and the comparison
// then fails with readable text.
std::string PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

// "id:Phase" for every touch of this frame.
std::string Touches() {
    std::string out;
    // The text follows the order of Input::touches(), so comparing it checks the order of the list
    // as well as ids and phases. The separator goes in front of an entry once something is already
    // there: "0:Began 1:Began".
    for (const Touch& t : Input::touches())
        out += (out.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + PhaseName(t.phase);
    return out;
}

// Turns finger messages into text, so comparing one list checks kind, finger, frame, position and
// order of delivery together. "down0@1(100,10)" is finger 0 going down in frame 1 at pixel (100,
// 10).
class FingerProbe : public Behaviour {
public:
    std::vector<std::string> events;
    void OnFingerDown(const FingerEvent& e) override { Record("down", e); }
    void OnFingerUp(const FingerEvent& e) override { Record("up", e); }
    // Positions are rounded to whole pixels, so small float errors from scaling or camera
    // projection do not matter: 199.997 is written as 200. The frame number is the one current at
    // delivery, not the one in which the input was queued.
    void Record(const char* what, const FingerEvent& e) {
        events.push_back(std::string(what) + std::to_string(e.fingerId) + "@" + std::to_string(Time::frameCount()) +
                         "(" + std::to_string(std::lround(e.position.x)) + "," +
                         std::to_string(std::lround(e.position.y)) + ")");
    }
};

class InputTest : public EngineFixture {
protected:
    // The pixel positions expected in these tests follow from this size. A mouse y of 50 becomes
    // 600 - 50 = 550, and a script x of 0.25 becomes 0.25 * 800 = 200. Changing the size means
    // working those numbers out again.
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreenSize(800, 600);
    }
    void TearDown() override {
        Device::Reset();  // the screen size is process-wide
        EngineFixture::TearDown();
    }
    // Dereferences the current InputSystem without a check, so it may be called only while the
    // engine fixture is set up.
    InputSystem& input() { return *InputSystem::Get(); }
    // Passes the event straight to the handler instead of through SDL's event queue. Its effect on
    // touches and keys is looked at after the next RunFrames.
    void Feed(SDL_Event e) { input().HandleEvent(e); }
    // SDL_Event is a union, so the type decides whether the motion or the button member is filled
    // in. Coordinates are SDL's, with y growing downwards. The which field tells a real mouse (0
    // here) from SDL_TOUCH_MOUSEID, the id SDL gives to mouse events it makes out of touches.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    // SDL reports fingers as fractions of the window with y from the top. On the 800 x 600 screen
    // (0.25, 0.25) is therefore pixel (200, 600 - 150) = (200, 450).
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Sets the keycode alone and leaves the scancode zero, so these tests exercise handling that
    // goes by keysym.sym.
    static SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return e;
    }
};

TEST_F(InputTest, TouchPhasesAdvanceOncePerFrame) {
    Input::TouchDown(3, {10, 20});
    EXPECT_EQ(Input::touchCount(), 0);  // applied at the next frame
    RunFrames(1);
    EXPECT_EQ(Touches(), "3:Began");
    RunFrames(1);
    EXPECT_EQ(Touches(), "3:Stationary");
    Input::TouchMove(3, {15, 18});
    // Two moves within one frame fold into one. The delta runs from the last frame's (10, 20) to
    // the final (25, 18), which gives (15, -2), and the stop at (15, 18) is not reported.
    Input::TouchMove(3, {25, 18});
    RunFrames(1);
    EXPECT_EQ(Touches(), "3:Moved");
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{15, -2}));
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{25, 18}));
    Input::TouchMove(3, {25, 18});  // not a move
    RunFrames(1);
    EXPECT_EQ(Touches(), "3:Stationary");
    Input::TouchUp(3, {25, 18});
    RunFrames(1);
    EXPECT_EQ(Touches(), "3:Ended");
    // An ended touch stays listed for one frame and is gone in the next.
    RunFrames(1);
    EXPECT_EQ(Touches(), "");
    // With no touches left, index 0 is out of range and yields a touch with finger id 0. That is
    // also a valid id, so the log line is what tells the two situations apart.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(LoggedContaining("out of range"));
}

// A finger goes through one phase change per frame and its later changes wait, while other fingers
// carry on. Finger 0 needs three frames for down, up, down; finger 1, queued last, still begins in
// the first frame.
TEST_F(InputTest, DownAndUpBeforeOneFrameAreSeenInTwoFramesWithoutHoldingUpOthers) {
    Input::TouchDown(0, {1, 1});
    Input::TouchUp(0, {1, 1});
    Input::TouchDown(0, {2, 2});  // a second tap of the same finger waits its turn
    Input::TouchDown(1, {5, 5});
    RunFrames(1);
    EXPECT_EQ(Touches(), "0:Began 1:Began");
    RunFrames(1);
    EXPECT_EQ(Touches(), "0:Ended 1:Stationary");
    RunFrames(1);
    // Finger 0 left the list when its first tap ended and joined again at the end, behind finger
    // 1. GetTouch takes a place in this list and not a finger id, so GetTouch(1) is finger 0 here.
    EXPECT_EQ(Touches(), "1:Stationary 0:Began");
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{2, 2}));
}

TEST_F(InputTest, MouseIsFingerZeroWithYFlippedAndTouchMiceAreIgnored) {
    Feed(Mouse(SDL_MOUSEMOTION, 5, 5));  // no button: nothing
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    // SDL can report one touch both as a finger and as a mouse. Mouse events carrying the touch id
    // are dropped, or the same touch would count twice.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID));
    RunFrames(1);
    ASSERT_EQ(Touches(), "0:Began");
    // SDL measures y from the top and the engine from the bottom: 600 - 50 = 550.
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{100, 550}));
    // A real touch meanwhile takes the next free id, in pixels of the 800 x 600 screen.
    Feed(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
    Feed(Mouse(SDL_MOUSEMOTION, 120, 60));
    Feed(Mouse(SDL_MOUSEMOTION, 400, 400, SDL_TOUCH_MOUSEID));
    RunFrames(1);
    EXPECT_EQ(Touches(), "0:Moved 1:Began");
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{120, 540}));
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{200, 450}));
    // A release from the touch mouse must not lift the finger held by the real mouse, so finger 0
    // is still Stationary afterwards.
    Feed(Mouse(SDL_MOUSEBUTTONUP, 120, 60, SDL_TOUCH_MOUSEID));
    // The release carries its own position, and the ended touch reports that one: (0.5, 0.5) is
    // (400, 300), not the (200, 450) where it went down.
    Feed(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    RunFrames(1);
    EXPECT_EQ(Touches(), "0:Stationary 1:Ended");
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{400, 300}));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 120, 60));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The freed id 0 goes to the next finger, which waits a frame for the mouse to lift.
    Feed(Finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f));
    RunFrames(1);
    EXPECT_EQ(Touches(), "0:Ended");
    RunFrames(1);
    EXPECT_EQ(Touches(), "0:Began");
    // Losing the window focus ends the held finger as Canceled rather than Ended, so a receiver
    // can tell it from a real release.
    Feed(focus);
    RunFrames(1);
    EXPECT_EQ(Touches(), "0:Canceled");
}

TEST_F(InputTest, KeysByCodeAndNameAndTheBackKey) {
    Feed(Key(SDL_KEYDOWN, SDLK_RIGHT));
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown("Right"));
    EXPECT_TRUE(Input::GetKey(SDLK_RIGHT));
    Feed(Key(SDL_KEYDOWN, SDLK_RIGHT, true));  // auto-repeat is not a new press
    RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(SDLK_RIGHT));
    EXPECT_TRUE(Input::GetKey("Right"));
    Feed(Key(SDL_KEYUP, SDLK_RIGHT));
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(SDLK_RIGHT));
    EXPECT_FALSE(Input::GetKey(SDLK_RIGHT));
    // An unknown key name reads as a key that is not held.
    EXPECT_FALSE(Input::GetKey("NoSuchKey"));

    // Escape and Android's back key both count as back. Press and release arrive before the same
    // frame, yet the press shows in the first frame and the release in the second, so a quick
    // press is not lost.
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Input::InjectKey(back, true);
        Input::InjectKey(back, false);
        RunFrames(1);
        EXPECT_TRUE(Input::BackPressed());
        RunFrames(1);
        EXPECT_FALSE(Input::BackPressed());
        EXPECT_TRUE(Input::GetKeyUp(back));
    }
}

// Adds the sender of finger messages and one enabled receiver on a separate object. Both pointers
// refer to components owned by the world, so they must not be used once their objects are
// destroyed.
class GesturesTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        gestures = world().CreateObject("FingerGestures")->AddComponent<Gestures>();
        probe = world().CreateObject("Truck")->AddComponent<FingerProbe>();
    }
    Gestures* gestures = nullptr;
    FingerProbe* probe = nullptr;
};

TEST_F(GesturesTest, SendsDownsBeforeUpsToEveryEnabledBehaviour) {
    // Two ways of being switched off: the component itself is disabled, or its whole object is
    // inactive. Neither may receive a message.
    auto* sleeping = world().CreateObject("Sleeping")->AddComponent<FingerProbe>();
    sleeping->SetEnabled(false);
    auto* hidden = world().CreateObject("Hidden")->AddComponent<FingerProbe>();
    hidden->gameObject()->SetActive(false);
    EXPECT_EQ(Gestures::Get(), gestures);
    Input::TouchDown(0, {100, 10});
    RunFrames(1);
    // The up is queued before the down, but within a frame downs are sent first, so "down1" comes
    // before "up0" in the expected list.
    Input::TouchUp(0, {110, 10});
    Input::TouchDown(1, {700, 20});
    RunFrames(1);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down0@1(100,10)", "down1@2(700,20)", "up0@2(110,10)"}));
    EXPECT_TRUE(sleeping->events.empty());
    EXPECT_TRUE(hidden->events.empty());
    // Finger 0 ended in this frame and no longer counts as touching, which leaves finger 1.
    auto touching = Gestures::Touches();
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0].fingerId, 1);
}

TEST_F(GesturesTest, SwitchedOffSendsNothingButStillListsFingers) {
    // Disabling stops the messages but not the list of fingers. The down of frame 1 is therefore
    // missing from the events for good, and the up in frame 2 is the first one sent.
    gestures->SetEnabled(false);
    Input::TouchDown(0, {100, 10});
    RunFrames(1);
    EXPECT_TRUE(probe->events.empty());
    EXPECT_EQ(Gestures::Touches().size(), 1u);
    gestures->SetEnabled(true);  // a finger already down is not sent again
    Input::TouchUp(0, {100, 10});
    RunFrames(1);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"up0@2(100,10)"}));
    DestroyImmediate(gestures->gameObject());
    EXPECT_EQ(Gestures::Get(), nullptr);
}

TEST_F(GesturesTest, PersistentInstanceKeepsSendingAfterASceneLoad) {
    MarkPersistent(gestures->gameObject());
    WriteContent("scenes/next.scene.json", R"({"objects": [{"name": "Other"}]})");
    world().ReplaceScenes("next", "", -1);
    // The receiver is created after the load, because the fixture's own probe sits on an object
    // that was not marked persistent.
    auto* after = world().CreateObject("After")->AddComponent<FingerProbe>();
    Input::TouchDown(2, {1, 2});
    RunFrames(1);
    EXPECT_EQ(Gestures::Get(), gestures);
    EXPECT_EQ(after->events, (std::vector<std::string>{"down2@1(1,2)"}));
}

TEST(ScriptParse, NamesTheProblem) {
    // The error field is a fragment that must occur somewhere in the message, so the wording
    // around it may change while the named key or event number may not.
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"taps": []})", "expected {\"events\""},
        {R"({"events": [{"tap": [0.5, 0.5]}]})", "event 0: \"t\""},
        {R"({"events": [{"t": -1, "tap": [0.5, 0.5]}]})", "event 0: \"t\""},
        {R"({"events": [{"t": 1, "tap": [0.5, 0.5]}, {"t": 2}]})", "event 1: no action"},
        {R"({"events": [{"t": 1, "tap": [1.5, 0.5]}]})", "\"tap\" needs [x, y]"},
        {R"({"events": [{"t": 1, "tap": [0.5]}]})", "\"tap\" needs [x, y]"},
        {R"({"events": [{"t": 1, "tpa": [0.5, 0.5]}]})", "unknown key \"tpa\""},
        {R"({"events": [{"t": 1, "tap": [0.5, 0.5], "down": [0.5, 0.5]}]})", "one action per event"},
        {R"({"events": [{"t": 1, "up": "one"}]})", "\"up\" needs the finger id"},
        {R"({"events": [{"t": 1, "down": [0.1, 0.1], "finger": -2}]})", "\"finger\""},
        {R"({"events": [{"t": 1, "drag": {"from": [0, 0], "to": [1, 1]}}]})", "\"duration\""},
        {R"({"events": [{"t": 1, "drag": {"from": [0, 0], "to": [1, 1], "duration": 1, "ease": 2}}]})",
         "\"ease\" in \"drag\""},
        {R"({"events": [{"t": 1, "key": "Hyperdrive"}]})", "unknown key name \"Hyperdrive\""},
        {R"({"events": [{"t": 1, "key": "Right", "hold": -1}]})", "\"hold\" must be"},
        {R"({"events": [{"t": 1, "tap": [0.5, 0.5], "hold": 1}]})", "\"hold\" belongs"},
        {R"({"events": [{"t": 1, "back": "yes"}]})", "\"back\" must be true"},
        {R"({"events": [{"t": 1, "tapObject": 3}]})", "\"tapObject\" needs"},
        {R"({"events": [{"t": 1, "dragObject": {"from": "A", "duration": 1}}]})",
         "\"dragObject\" needs \"from\" and \"to\""},
        {R"({"events": [{"t": 1, "dragObject": {"from": "A", "to": "", "duration": 1}}]})",
         "\"dragObject\" needs \"from\""},
        {R"({"events": [{"t": 1, "dragObject": {"from": "A", "to": "B"}}]})", "\"dragObject\" needs a \"duration\""},
        {R"({"events": [{"t": 1, "dragObject": {"from": "A", "to": "B", "duration": 1, "via": "C"}}]})",
         "\"via\" in \"dragObject\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Script::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
    std::string error;
    // Values at the edge of what is allowed pass: time 0, coordinates 0 and 1, and a hold of 0. A
    // "comment" key is accepted beside the action, although other unknown keys are refused.
    auto ok = Script::Parse(
        R"({"events": [{"t": 0, "tap": [0, 1], "comment": "corner"}, {"t": 3, "key": "Space", "hold": 0}]})", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->eventCount(), 2u);
    EXPECT_FALSE(Script::Load("/no/such/script.json", error));
    EXPECT_NE(error.find("/no/such/script.json"), std::string::npos);
}

class ScriptTest : public GesturesTest {
protected:
    // Parses the text, showing the parser's message if that fails, and moves the result into the
    // world's player. Nothing happens until frames are run.
    void Play(const std::string& text) {
        std::string error;
        auto s = Script::Parse(text, error);
        ASSERT_TRUE(s) << error;
        Script::Play(world(), std::move(*s));
    }
};

TEST_F(ScriptTest, TapsAndHeldFingersLandOnTheirFrames) {
    // 60 frames a second: t = 0.5 is frame 30, a tap's up 0.1 s later frame 36.
    Play(R"({"events": [{"t": 0.5, "tap": [0.25, 0.5]},
                        {"t": 1, "down": [0.75, 0.5], "finger": 1}, {"t": 1.25, "up": 1}]})");
    RunSeconds(1.5);
    // Positions are fractions of the screen: (0.25, 0.5) is (200, 300). A tap that names no finger
    // uses finger 0. The "up" event gives just an id, so it lands where that finger was, at (600,
    // 300), in frame 1.25 * 60 = 75.
    EXPECT_EQ(
        probe->events,
        (std::vector<std::string>{"down0@30(200,300)", "up0@36(200,300)", "down1@60(600,300)", "up1@75(600,300)"}));
}

TEST_F(ScriptTest, DragsMoveEveryFrameAndKeysAreHeld) {
    Play(R"({"events": [{"t": 0.5, "drag": {"from": [0, 0.5], "to": [0.5, 0.5], "duration": 0.5}},
                        {"t": 0.1, "key": "Right", "hold": 0.2}, {"t": 0.2, "back": true}]})");
    std::vector<float> xs;
    int heldFrames = 0, backFrames = 0;
    for (int frame = 1; frame <= 70; ++frame) {
        RunFrames(1);
        heldFrames += Input::GetKey(SDLK_RIGHT);
        backFrames += Input::BackPressed();
        if (Input::touchCount() == 1) xs.push_back(Input::GetTouch(0).position.x);
    }
    // The hold of 0.2 s is 12 frames at 60 a second, while "back" counts as pressed in a single
    // frame.
    EXPECT_EQ(heldFrames, 12);
    EXPECT_EQ(backFrames, 1);
    ASSERT_EQ(xs.size(), 31u);  // frames 30 to 60
    EXPECT_NEAR(xs.front(), 0, 0.01);
    EXPECT_FLOAT_EQ(xs.back(), 400);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1] - 1e-3f);
    // Sample 15 is frame 45, halfway through the drag and so near 200. The tolerance of 14 is a
    // little more than one frame's step of 400 / 30 = 13.3 pixels.
    EXPECT_NEAR(xs[15], 200, 14);
    EXPECT_EQ(probe->events.back(), "up0@60(400,300)");
}

TEST_F(ScriptTest, TapObjectTapsThroughTheMainCamera) {
    SceneObject* cam = world().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 3;  // 600 px tall: 100 px per unit
    SceneObject* ui = world().CreateObject("UI");
    // With 100 pixels per unit and the camera on the screen's centre (400, 300), the world point
    // (2, -1) lands on (600, 200).
    world().CreateObject("PlayButton", ui)->transform()->SetPosition({2, -1, 0});
    Play(R"({"events": [{"t": 0.1, "tapObject": "UI/PlayButton"}, {"t": 0.2, "tapObject": "UI/Missing"}]})");
    RunSeconds(0.5);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down0@6(600,200)", "up0@12(600,200)"}));
    // A tap on a missing object is logged by its path and sends no finger, so the events hold the
    // first tap alone.
    EXPECT_TRUE(LoggedContaining("\"UI/Missing\""));
}

TEST_F(ScriptTest, DragObjectRunsFromOneObjectToAnotherThroughTheMainCamera) {
    SceneObject* cam = world().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 3;  // 100 px per unit
    world().CreateObject("Part")->transform()->SetPosition({-2, -1, 0});
    world().CreateObject("Target")->transform()->SetPosition({1, 2, 0});
    Play(R"({"events": [{"t": 0.1, "dragObject": {"from": "Part", "to": "Target", "duration": 0.5}},
                        {"t": 1, "dragObject": {"from": "Part", "to": "Nowhere", "duration": 0.5}}]})");
    std::vector<Vec2> at;
    // 90 frames reach past the second drag's start at frame 60, so a touch wrongly made for the
    // missing object would be collected too. Part lies at (400 - 200, 300 - 100) = (200, 200) and
    // Target at (500, 500).
    for (int frame = 1; frame <= 90; ++frame) {
        RunFrames(1);
        if (Input::touchCount() == 1) at.push_back(Input::GetTouch(0).position);
    }
    ASSERT_EQ(at.size(), 31u) << "frames 6 to 36, and nothing for the drag to a missing object";
    EXPECT_NEAR(at.front().x, 200, 0.01);
    EXPECT_NEAR(at.front().y, 200, 0.01);
    EXPECT_FLOAT_EQ(at.back().x, 500);
    EXPECT_FLOAT_EQ(at.back().y, 500);
    EXPECT_EQ(probe->events.back(), "up0@36(500,500)");
    EXPECT_TRUE(LoggedContaining("\"Nowhere\": no active object of that name"));
}

TEST_F(ScriptTest, TapObjectBelowAGuiRootTapsThroughTheRootsCamera) {
    SceneObject* main = world().CreateObject("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<Camera>()->orthographicSize = 3;
    SceneObject* root = world().CreateObject("UI Root");
    // The root and its camera sit 1000 units below the main camera. Seen from the root's camera
    // the button is at (2, -1), which is pixel (600, 200). The main camera would put it at y =
    // -99800, so the expected position shows which camera was used.
    root->transform()->SetPosition({0, -1000, 0});
    root->AddComponent<UIRoot>();
    world().CreateObject("Camera", root)->AddComponent<Camera>()->orthographicSize = 3;
    world().CreateObject("Button", root)->transform()->SetPosition({2, -1001, 0});
    Play(R"({"events": [{"t": 0.1, "tapObject": "UI Root/Button"}]})");
    RunSeconds(0.3);
    ASSERT_FALSE(probe->events.empty());
    EXPECT_EQ(probe->events.front(), "down0@6(600,200)");
}

}  // namespace
}  // namespace lh::test
