// Animation: clips and controllers from JSON, Animator states, events, next-state chains,
// the enabled switch and time scale, SkeletonAnimation queues and ParticleSystem.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "anim/AnimSystem.h"
#include "anim/AnimationClip.h"
#include "anim/AnimationTarget.h"
#include "anim/Animator.h"
#include "anim/AnimatorController.h"
#include "anim/ParticleSystem.h"
#include "anim/SkeletonAnimation.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "io/ResourceStore.h"
#include "render/SpriteRenderer.h"
#include "scene/Registry.h"
#include "scene/Template.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// Records every call an animation event makes, with the frame it came in.
class EventLog : public Behaviour {
public:
    struct Call {
        std::string method, arg;
        // Lets a test show that two calls came within the same frame.
        int64_t frame;
    };
    std::vector<Call> calls;
    std::string playOnHit;  // Hit() switches the animator to this state when set

    void Record(std::string m, std::string a = {}) {
        calls.push_back({std::move(m), std::move(a), Time::frameCount()});
    }
    void Hit() {
        Record("Hit");
        // Needs an Animator on the same object. The call is recorded before this, so the hit is
        // logged even though the switch happens while the animator is still handing out events.
        if (!playOnHit.empty()) GetComponent<Animator>()->Play(playOnHit);
    }
    void Say(const std::string& s) { Record("Say", s); }
    void Count(int n) { Record("Count", std::to_string(n)); }
    // The text has six decimals, such as "0.250000", so the test turns it back into a number
    // instead of comparing strings.
    void Level(float f) { Record("Level", std::to_string(f)); }
    int CountOf(const std::string& m) const {
        int n = 0;
        for (auto& c : calls) n += c.method == m;
        return n;
    }
};

// A colour and sprite target that is not a SpriteRenderer (a GUI widget, say).
class Widget : public Behaviour, public AnimationTarget {
public:
    Color color = Color::White();
    // Grows on each call, so a name sent again every frame would show up as extra entries.
    std::vector<std::string> shown;
    Color AnimatedColor() const override { return color; }
    void SetAnimatedColor(Color c) override { color = c; }
    void SetAnimatedSprite(const std::string& name) override { shown.push_back(name); }
};

class AnimTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Clips name their event functions as strings, so the methods are registered under those
        // same names before a test plays anything.
        Registry::Register<EventLog>("EventLog")
            .Base<Behaviour>()
            .Method("Hit", &EventLog::Hit)
            .Method("Say", &EventLog::Say)
            .Method("Count", &EventLog::Count)
            .Method("Level", &EventLog::Level);
    }

    std::shared_ptr<AnimatorController> Controller(const std::string& json) {
        std::string error;
        auto c = AnimatorController::FromText(json, "test", "anim", &error);
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value. On a parse error the test is marked failed and the caller gets null.
        EXPECT_TRUE(c) << error;
        return c;
    }

    // An object with an event log and an animator playing the controller.
    Animator* Animated(const std::string& json, const std::string& name = "Animated") {
        auto* o = world().CreateObject(name);
        // The member follows the newest object only: after two calls in one test, the first
        // object's log is no longer reachable through it.
        log = o->AddComponent<EventLog>();
        auto* a = o->AddComponent<Animator>();
        a->SetController(Controller(json));
        return a;
    }

    EventLog* log = nullptr;
};

// --- clips and controllers ----------------------------------------------------------------

TEST_F(AnimTest, ClipSamplesLinearAndSteppedKeys) {
    std::string error;
    // Keys may be written as [time, value] pairs or as objects with a time or a frame. At 10
    // frames per second, frame 10 is 1 s and the event at frame 5 is 0.5 s.
    auto clip = AnimationClip::FromText(R"({
        // frames at 10 per second
        "frameRate": 10, "loop": true,
        "tracks": [
          {"property": "position", "keys": [[0, [0, 0]], {"frame": 10, "value": [2, -4]}, [2, [2, -4]]]},
          {"property": "alpha", "interpolation": "stepped", "keys": [[0, 1], [0.5, 0.25]]},
          {"property": "rotation", "keys": [{"time": 0, "value": 0, "interpolation": "stepped"}, [1, 90], [2, 0]]},
          {"property": "scale", "keys": [[0, 2]]}],
        "events": [{"frame": 5, "function": "Hit"}]})",
                                        "c", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->length(), 2.0f) << "length defaults to the last key";
    EXPECT_TRUE(clip->loop());
    EXPECT_FLOAT_EQ(clip->events()[0].time, 0.5f);
    float v[4];
    struct Case {
        int track;
        float t;
        float x, y;
    };
    // Track 0 at 0.25 s is a quarter of the way from (0, 0) to (2, -4), which gives (0.5, -1).
    // Track 2 holds 0 until its second key at 1 s, then goes from 90 to 0 and is at 45 halfway, at
    // 1.5 s.
    const Case cases[] = {
        {0, 0.25f, 0.5f, -1}, {0, 1.5f, 2, -4},    {0, 9, 2, -4},  // linear, then held after the last key
        {1, 0.49f, 1, 0},     {1, 0.5f, 0.25f, 0},  // stepped
        {2, 0.9f, 0, 0},      {2, 1.5f, 45, 0},  // a stepped key, then linear
        {3, 1, 2, 2},  // a number is a uniform scale
    };
    for (const Case& c : cases) {
        clip->tracks()[c.track].Sample(c.t, v);
        EXPECT_NEAR(v[0], c.x, 1e-5) << "track " << c.track << " at " << c.t;
        // Alpha and rotation have a single value, so the y column means nothing for tracks 1 and 2
        // and is not compared.
        if (c.track == 0 || c.track == 3) { EXPECT_NEAR(v[1], c.y, 1e-5); }
    }
}

// A bad file must give a null result and a message that leads to the faulty entry. Each case lists
// only a fragment of the message, so the wording around it may change.
TEST_F(AnimTest, MalformedClipsAndControllersSayWhere) {
    struct Case {
        const char* json;
        const char* where;
    };
    const Case clips[] = {
        {R"({"tracks": [{"property": "wobble", "keys": [[0, 1]]}]})", "tracks[0]: unknown property"},
        {R"({"tracks": [{"property": "position", "keys": [[0, 1]]}]})", "tracks[0].keys[0]: expected [x, y]"},
        {R"({"tracks": [{"property": "alpha", "keys": []}]})", "tracks[0]: needs a non-empty keys"},
        {R"({"tracks": [{"property": "active", "keys": [[0, 1]]}]})", "expected true or false"},
        {R"({"events": [{"time": 1}]})", "events[0]: needs a function"},
        {R"({"events": [{"time": -1, "function": "Hit"}]})", "negative"},
        {R"({"events": [{"time": 1, "function": "Hit", "int": 1, "string": "x"}]})", "at most one argument"},
        {R"({"length": "long"})", "length"},
        {R"({"tracks": [)", "not valid JSON"},
    };
    for (const Case& c : clips) {
        // A fresh string for each case, so a message left from the case before cannot make this
        // one pass.
        std::string error;
        EXPECT_FALSE(AnimationClip::FromText(c.json, "bad", &error));
        EXPECT_NE(error.find(c.where), std::string::npos) << c.json << " -> " << error;
    }
    // Errors inside an inline clip carry the state's position in front, and states inside a layer
    // carry the layer's too, so the path can be followed from the outside in.
    const Case controllers[] = {
        {R"({"states": [{"name": "A", "next": "B"}]})", "next state \"B\" does not exist"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "a second state named \"A\""},
        {R"({"defaultState": "Z", "states": [{"name": "A"}]})", "default state \"Z\""},
        {R"({"states": [{"name": "A", "clip": {"tracks": 3}}]})", "states[0] (\"A\").clip: tracks"},
        {R"({"layers": [{"states": [{"name": "A", "speed": -1}]}]})", "layers[0].states[0] (\"A\"): speed"},
        {R"({"states": []})", "needs a non-empty states"},
    };
    for (const Case& c : controllers) {
        std::string error;
        EXPECT_FALSE(AnimatorController::FromText(c.json, "bad", "anim", &error));
        EXPECT_NE(error.find(c.where), std::string::npos) << c.json << " -> " << error;
    }
}

TEST_F(AnimTest, ContentLoadsControllersAndClipsByPath) {
    WriteContent("anim/Blink.clip.json",
                 R"({"length": 0.5, "tracks": [{"path": "Eye", "property": "scale", "keys": [[0, 1], [0.5, 3]]}]})");
    // Idle is listed second but named as the default, so starting in it shows that defaultState
    // wins over the order. The Blink state gives its clip by bare name, found in the controller's
    // own folder.
    WriteContent("anim/Face.controller.json", R"({"defaultState": "Idle", "states": [
        {"name": "Blink", "clip": "Blink", "next": "Idle"},
        {"name": "Idle", "clip": {"length": 1, "loop": true}}]})");
    WriteContent("anim/Broken.controller.json", R"({"states": [{"name": "A", "next": "Nowhere"}]})");
    auto t = Templates::FromText("Face", R"({"name": "Face", "children": [{"name": "Eye"}],
        "components": [{"type": "Animator", "controller": "anim/Face", "speed": 2}]})");
    ASSERT_TRUE(t);
    auto* a = Instantiate(t.Root())->GetComponent<Animator>();
    ASSERT_TRUE(a->controller());
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_EQ(a->speed(), 2.0f);
    a->Play("Blink");
    RunFrames(1);  // shows the start
    RunSeconds(0.125);  // at speed 2: half of the clip
    // 0.125 s at speed 2 is 0.25 s of the 0.5 s clip, so the scale is halfway from 1 to 3. The
    // scale grows by 8 a second here, about 0.13 in a frame of 1/60 s, and the tolerance allows
    // one such frame.
    EXPECT_NEAR(a->gameObject()->Find("Eye")->transform()->localScale().x, 2.0f, 0.15f);

    // A controller that fails its checks loads as null with a single logged error, which names the
    // full file and the state at fault.
    EXPECT_FALSE(ResourceStore::Load<AnimatorController>("anim/Broken"));
    EXPECT_EQ(CountLogged(LogKind::Error), 1);
    EXPECT_TRUE(LoggedContaining("anim/Broken.controller.json: states[0]"));
}

// --- Animator -------------------------------------------------------------------------

TEST_F(AnimTest, EventsFireOncePerPassAndCallTheRightMethod) {
    // The two events at 0.5 s must fire in the order they are listed. The one at 1 s lies exactly
    // on the clip's end and must not be missed.
    Animator* a = Animated(R"({"states": [
        {"name": "Once", "clip": {"length": 1, "events": [
            {"time": 0, "function": "Say", "string": "start"}, {"time": 0.5, "function": "Count", "int": 7},
            {"time": 0.5, "function": "Level", "float": 0.25}, {"time": 1, "function": "Hit"}]}},
        {"name": "Loop", "clip": {"length": 0.25, "loop": true, "events": [{"time": 0.1, "function": "Hit"}]}}]})");
    // Twice the clip's length, so a one-shot that wrongly began a second pass would fire its
    // events again and break the count.
    RunSeconds(2);
    ASSERT_EQ(log->calls.size(), 4u);
    EXPECT_EQ(log->calls[0].method, "Say");
    EXPECT_EQ(log->calls[0].arg, "start");
    EXPECT_EQ(log->calls[1].method, "Count");
    EXPECT_EQ(log->calls[1].arg, "7");
    EXPECT_EQ(log->calls[2].method, "Level");
    EXPECT_NEAR(std::stof(log->calls[2].arg), 0.25f, 1e-6);
    EXPECT_EQ(log->calls[3].method, "Hit");
    EXPECT_FALSE(a->IsPlaying());

    // Frames of 0.3 s jump over whole passes of a 0.25 s loop: every pass still fires.
    log->calls.clear();
    frameTime = 0.3f;
    a->Play("Loop");
    RunFrames(1);  // shows the start, at time 0
    RunFrames(10);  // 3 s: passes end at 0.25, 0.5, ... the event at 0.1 + 0.25 k for k = 0..11
    // The event for k = 11 falls at 2.85 s and the next at 3.1 s, so 3 s hold exactly twelve, with
    // room on both sides for rounding.
    EXPECT_EQ(log->CountOf("Hit"), 12);
}

TEST_F(AnimTest, AnEventWithoutReceiverIsLoggedOnce) {
    Animated(R"({"states": [{"name": "L", "clip": {"length": 0.1, "loop": true,
        "events": [{"time": 0.05, "function": "Nobody"}]}}]})");
    // The 0.1 s loop passes its event about ten times in this second, yet the warning may appear
    // only once, or a missing receiver would flood the log.
    RunSeconds(1);
    EXPECT_EQ(CountLogged(LogKind::Warning), 1);
    EXPECT_TRUE(LoggedContaining("\"Nobody\" has no receiver"));
}

TEST_F(AnimTest, NextStatesChainAtTheClipsEnd) {
    // B lasts 0.25 s at half speed, so it takes 0.5 s of real time. Z1 has a clip of zero length
    // and Z2 has none, so both end the moment they start.
    Animator* a = Animated(R"({"defaultState": "A", "states": [
        {"name": "A", "clip": {"length": 0.5, "loop": true, "events": [{"time": 0.5, "function": "Say", "string": "A"}]}, "next": "B"},
        {"name": "B", "clip": {"length": 0.25, "events": [{"time": 0, "function": "Say", "string": "B"}]}, "speed": 0.5, "next": "C"},
        {"name": "C", "clip": {"length": 1, "loop": true}},
        {"name": "Z1", "clip": {"length": 0}, "next": "Z2"},
        {"name": "Z2", "next": "Z1"}]})");
    RunFrames(1);  // A shows its start
    RunSeconds(0.4);
    EXPECT_EQ(a->CurrentStateName(), "A");
    RunSeconds(0.2);  // A's end (its loop flag yields to next): into B at half speed
    EXPECT_EQ(a->CurrentStateName(), "B");
    // 0.6 s have passed and A ended at 0.5 s, leaving 0.1 s for B. At half speed that is 0.05 s of
    // a 0.25 s clip, or 0.2.
    EXPECT_NEAR(a->NormalizedTime(), 0.1 / 0.5, 0.05) << "the time past A's end carries into B";
    RunSeconds(0.5);
    EXPECT_EQ(a->CurrentStateName(), "C");
    EXPECT_TRUE(a->IsPlaying());
    // Two calls in all: A's event at its very end fires once, though the clip is marked as
    // looping.
    ASSERT_EQ(log->calls.size(), 2u);
    EXPECT_EQ(log->calls[0].arg + log->calls[1].arg, "AB");
    EXPECT_EQ(log->calls[0].frame, log->calls[1].frame) << "the end of A and the start of B in one frame";

    // States that end at once and point at each other do not hang the frame.
    a->Play("Z1");
    // Coming back from this call is the main check, since following the chain without a limit
    // would never finish the first frame. Either state may be current afterwards.
    RunFrames(3);
    EXPECT_TRUE(a->CurrentStateName() == "Z1" || a->CurrentStateName() == "Z2");
}

TEST_F(AnimTest, PlayingTheCurrentStateDoesNotRestartIt) {
    Animator* a = Animated(R"({"states": [
        {"name": "Run", "clip": {"length": 1, "loop": true, "events": [{"time": 0, "function": "Hit"}]}},
        {"name": "Hop", "clip": {"length": 0.5}}]})");
    // Asks for the same state before each frame, as game code may do from an update method.
    for (int i = 0; i < 30; ++i) {
        a->Play("Run");
        RunFrames(1);
    }
    // The first of the 30 frames shows time 0 and the other 29 each add 1/60 s. A restart on each
    // call would keep the time at 0.
    EXPECT_NEAR(a->NormalizedTime(), 29.0 / 60, 1e-3);
    EXPECT_EQ(log->CountOf("Hit"), 1);

    // The explicit restart goes back to time 0 and fires the event there a second time.
    a->PlayFromStart("Run");
    RunFrames(1);
    EXPECT_NEAR(a->NormalizedTime(), 0, 1e-6);
    EXPECT_EQ(log->CountOf("Hit"), 2);
    // Giving a start time moves even the current state there. The change is visible at once, with
    // no frame run in between.
    a->Play("Run", 0, 0.75f);
    EXPECT_NEAR(a->NormalizedTime(), 0.75, 1e-6);

    // A one-shot that ended is still the current state: playing it again does nothing.
    a->Play("Hop");
    RunSeconds(0.6);
    EXPECT_FALSE(a->IsPlaying());
    a->Play("Hop");
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.0f);
    // An unknown name is logged and leaves the current state as it was.
    a->Play("Missing");
    EXPECT_EQ(a->CurrentStateName(), "Hop");
    EXPECT_TRUE(LoggedContaining("no state \"Missing\""));
}

TEST_F(AnimTest, ADisabledOrInactiveAnimatorIsFrozen) {
    Animator* a = Animated(R"({"states": [{"name": "Slide", "clip": {"length": 1,
        "tracks": [{"property": "position", "keys": [[0, [0, 0]], [1, [10, 0]]]}],
        "events": [{"time": 0.5, "function": "Hit"}]}}]})");
    Transform* t = a->transform();
    RunSeconds(0.25);
    float x = t->localPosition().x;
    // The object moves 10 units a second, so it is a little under 2.5 after 0.25 s, as the first
    // frame only shows the start.
    EXPECT_GT(x, 1.5f);

    a->SetEnabled(false);
    RunSeconds(0.5);
    // Exact equality is right here, since nothing may write the position while the animator is
    // off.
    EXPECT_EQ(t->localPosition().x, x);
    // Had the clip's time run on, it would have passed the event at 0.5 s by now.
    EXPECT_EQ(log->CountOf("Hit"), 0);
    a->Play("Slide");  // the current state: still no restart
    a->SetEnabled(true);
    RunSeconds(0.5);
    // Half a second adds 5 units to the old position. A restart by the Play call above would leave
    // x near 5 instead of above 7.
    EXPECT_NEAR(t->localPosition().x, x + 5, 0.2f) << "goes on from where it stopped";
    EXPECT_EQ(log->CountOf("Hit"), 1);

    // Switching off the whole object must stop the clock just as disabling the component does.
    a->gameObject()->SetActive(false);
    float at = a->NormalizedTime();
    RunSeconds(0.2);
    EXPECT_EQ(a->NormalizedTime(), at);
}

TEST_F(AnimTest, TimeScaleZeroFreezesScaledAnimatorsOnly) {
    const char* json = R"({"states": [{"name": "Spin", "clip": {"length": 1, "loop": true,
        "tracks": [{"property": "rotation", "keys": [[0, 0], [1, 360]]}]}}]})";
    Animator* scaled = Animated(json, "Scaled");
    Animator* unscaled = Animated(json, "Unscaled");
    // This one follows real frame time, so it goes on turning while the time scale is 0, as a
    // pause menu would need.
    unscaled->SetUpdateMode(Animator::UpdateMode::UnscaledTime);
    RunFrames(1);
    Time::SetTimeScale(0);
    RunSeconds(0.5);
    // The one frame before the freeze showed time 0, so the scaled animator must still be exactly
    // there.
    EXPECT_EQ(scaled->NormalizedTime(), 0.0f);
    EXPECT_EQ(scaled->transform()->localRotation(), 0.0f);
    EXPECT_NEAR(unscaled->NormalizedTime(), 0.5, 1e-3);
    EXPECT_NEAR(unscaled->transform()->localRotation(), 180, 0.5);
    Time::SetTimeScale(0.5f);
    RunSeconds(0.5);
    // Half a second at time scale 0.5 moves the clip by 0.25 s, counted from the 0 it was frozen
    // at.
    EXPECT_NEAR(scaled->NormalizedTime(), 0.25, 1e-3);
}

TEST_F(AnimTest, TracksWriteTransformsColoursSpritesAndActiveFlags) {
    // A real sprite sheet for the sprite track.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    std::filesystem::create_directories(contentDir() / "atlases");
    ASSERT_EQ(IMG_SavePNG(s, (contentDir() / "atlases/eyes.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    WriteContent("atlases/eyes.atlas.json", R"({"texture": "eyes.png", "size": [64, 32], "sprites": [
        {"name": "eye_open", "rect": [0, 0, 32, 32]}, {"name": "eye_shut", "rect": [32, 0, 32, 32]}]})");

    // Paths start at the animator's own object, so "Body/Eye" is a grandchild. The children are
    // created below, after the controller is set, so the tracks have to find them later than that.
    Animator* a = Animated(R"({"layers": [
      {"states": [{"name": "Base", "clip": {"length": 1, "tracks": [
        {"path": "Body", "property": "position", "keys": [[0, [0, 0]], [1, [4, 2]]]},
        {"path": "Body", "property": "color", "keys": [[0, "#FF0000FF"], [1, "#0000FF00"]]},
        {"path": "Body/Eye", "property": "sprite", "keys": [[0, "eye_open"], [0.5, "eye_shut"]]},
        {"path": "Badge", "property": "alpha", "keys": [[0, 1], [1, 0]]},
        {"path": "Badge", "property": "sprite", "keys": [[0, "a"], [0.4, "b"]]},
        {"path": "Light", "property": "active", "keys": [[0, true], [0.5, false]]}]}}]},
      {"states": [{"name": "Over", "clip": {"length": 1, "tracks": [
        {"path": "Body", "property": "position", "keys": [[0, [9, 9]]]}]}}]}]})");
    SceneObject* root = a->gameObject();
    SceneObject* body = world().CreateObject("Body", root);
    // Position keys hold only x and y. The depth of 5 is there to show that a track leaves z
    // alone.
    body->transform()->SetLocalPosition({0, 0, 5});
    auto* bodyRenderer = body->AddComponent<SpriteRenderer>();
    auto* eye = world().CreateObject("Eye", body)->AddComponent<SpriteRenderer>();
    auto* badge = world().CreateObject("Badge", root)->AddComponent<Widget>();
    badge->color = {0.2f, 0.4f, 0.6f, 1};
    SceneObject* light = world().CreateObject("Light", root);
    // Starts switched off, so finding it active after the first frame proves that the track
    // reaches inactive objects and turns them on.
    light->SetActive(false);

    RunFrames(1);  // time 0
    EXPECT_EQ(body->transform()->localPosition(), Vec3(9, 9, 5)) << "the second layer writes over the first; z kept";
    EXPECT_EQ(bodyRenderer->color, Color(1, 0, 0, 1));
    ASSERT_TRUE(eye->sprite);
    EXPECT_EQ(eye->sprite->name, "eye_open");
    EXPECT_TRUE(light->activeSelf());
    RunSeconds(0.75);
    // Three quarters through the clip, red has gone from 1 to 0.25 and alpha likewise, while the
    // stepped changes at 0.4 s and 0.5 s are already past.
    EXPECT_NEAR(bodyRenderer->color.r, 0.25f, 0.02f);
    EXPECT_NEAR(bodyRenderer->color.a, 0.25f, 0.02f);
    EXPECT_EQ(eye->sprite->name, "eye_shut");
    EXPECT_NEAR(badge->color.a, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(badge->color.g, 0.4f) << "an alpha track keeps the colour";
    // The badge was animated for dozens of frames, so sending the name on each of them would give
    // a far longer list.
    EXPECT_EQ(badge->shown, (std::vector<std::string>{"a", "b"})) << "a sprite name is sent once per key";
    EXPECT_FALSE(light->activeSelf());
}

TEST_F(AnimTest, AnEventCanSwitchTheStateMidFrame) {
    Animator* a = Animated(R"({"states": [
        {"name": "A", "clip": {"length": 1, "events": [{"time": 0.1, "function": "Hit"}, {"time": 0.2, "function": "Say", "string": "late"}]}},
        {"name": "B", "clip": {"length": 1, "loop": true}}]})");
    log->playOnHit = "B";
    frameTime = 0.3f;  // one frame crosses both events of A
    // The first frame shows A at time 0. The second goes from 0 to 0.3 s and meets both events,
    // and the Hit at 0.1 s switches to B before the one at 0.2 s has its turn.
    RunFrames(2);
    EXPECT_EQ(a->CurrentStateName(), "B");
    EXPECT_EQ(log->CountOf("Say"), 0) << "A's later event is dropped once A is left";
}

// --- SkeletonAnimation -------------------------------------------------------------------

class SkeletonTest : public AnimTest {
protected:
    SkeletonAnimation* Skeleton() {
        auto* o = world().CreateObject("Rate");
        auto* s = o->AddComponent<SkeletonAnimation>();
        // The three lengths set the timings in the tests below: 0.5 s, a looping 1 s, and 0.3 s.
        s->SetController(Controller(R"({"states": [
            {"name": "chuxian", "clip": {"length": 0.5}},
            {"name": "xipaizi", "clip": {"length": 1, "loop": true}},
            {"name": "yaotouhuangnao", "clip": {"length": 0.3}}]})"));
        s->onComplete.Add(
            [this](int track, const std::string& name) { completes.push_back(std::to_string(track) + name); });
        return s;
    }
    std::vector<std::string> completes;
};

TEST_F(SkeletonTest, AQueuedAnimationFollowsTheCurrentOne) {
    SkeletonAnimation* s = Skeleton();
    ASSERT_TRUE(s->SetAnimation(0, "chuxian", false));
    // A delay of 0 means to start when the current animation ends, not at once.
    ASSERT_TRUE(s->AddAnimation(0, "xipaizi", true, 0));
    EXPECT_EQ(s->CurrentAnimationName(0), "chuxian");
    EXPECT_EQ(s->QueuedCount(0), 1);
    RunFrames(1);
    RunSeconds(0.45);
    EXPECT_EQ(s->CurrentAnimationName(0), "chuxian");
    // Brings the time to 0.55 s, just past the 0.5 s end of the first animation.
    RunSeconds(0.1);
    EXPECT_EQ(s->CurrentAnimationName(0), "xipaizi");
    EXPECT_EQ(completes, std::vector<std::string>{"0chuxian"});
    RunSeconds(2);
    EXPECT_EQ(s->CurrentAnimationName(0), "xipaizi");
    // The loop began at 0.5 s and completes near 1.5 s and 2.5 s. With the one-shot before it that
    // makes three by 2.55 s.
    EXPECT_EQ(completes.size(), 3u) << "a looping animation completes every pass";

    // A one-shot, then back to the loop: queued behind the loop's current pass.
    s->SetAnimation(0, "yaotouhuangnao", false);
    s->AddAnimation(0, "xipaizi", true, 0);
    RunFrames(1);
    RunSeconds(0.35);
    EXPECT_EQ(s->CurrentAnimationName(0), "xipaizi");
    EXPECT_EQ(completes.back(), "0yaotouhuangnao");
}

TEST_F(SkeletonTest, SetAnimationDropsTheQueueAndDelaysCount) {
    SkeletonAnimation* s = Skeleton();
    s->SetAnimation(0, "xipaizi", true);
    s->AddAnimation(0, "chuxian", false, 0);
    // Setting an animation replaces the current one and also forgets the chuxian queued behind it,
    // so nothing follows when this one ends.
    s->SetAnimation(0, "yaotouhuangnao", false);
    EXPECT_EQ(s->QueuedCount(0), 0);
    RunSeconds(1);
    EXPECT_EQ(s->CurrentAnimationName(0), "yaotouhuangnao") << "an ended one-shot stays current";

    // A positive delay starts the follower that long after the current one started,
    // before the current one's end; a looping current one waits for its pass to end.
    s->SetAnimation(1, "xipaizi", true);
    s->AddAnimation(1, "chuxian", false, 0.25f);
    RunFrames(1);
    RunSeconds(0.3);
    // The follower takes over at 0.25 s, well before the 1 s pass is done. Track 0 is untouched by
    // this, as each track keeps its own current animation and queue.
    EXPECT_EQ(s->CurrentAnimationName(1), "chuxian");
    s->SetAnimation(2, "xipaizi", true);
    RunFrames(1);
    RunSeconds(0.3);
    // Added 0.3 s into the pass. After 0.6 s more the pass is at 0.9 s and still running, and the
    // last 0.15 s carry it over its end at 1 s.
    s->AddAnimation(2, "chuxian", false, 0);
    RunSeconds(0.6);
    EXPECT_EQ(s->CurrentAnimationName(2), "xipaizi");
    RunSeconds(0.15);
    EXPECT_EQ(s->CurrentAnimationName(2), "chuxian");

    // An unknown name returns false and logs, and the track keeps the animation it had.
    EXPECT_FALSE(s->SetAnimation(0, "fly", false));
    EXPECT_EQ(s->CurrentAnimationName(0), "yaotouhuangnao");
    EXPECT_TRUE(LoggedContaining("no animation \"fly\""));
    // A track that was never used answers with an empty name.
    EXPECT_EQ(s->CurrentAnimationName(7), "");
}

// --- ParticleSystem ----------------------------------------------------------------------

class Recorder : public RenderBackend {
public:
    int quads = 0;
    std::vector<Color> colors;
    void BeginFrame(int, int) override {}
    void BeginCamera(const PixelRect&, CameraClearFlags, Color) override {}
    void DrawTriangles(const Texture*, BlendMode, const RenderVertex* v, int n, const int*, int indices) override {
        // A quad is two triangles, so six indices. The total adds up over calls, because a batch
        // may reach the backend in several pieces.
        quads += indices / 6;
        // Four vertices make a quad, and the first of them stands for its colour.
        for (int i = 0; i < n; i += 4) colors.push_back(v[i].color);
    }
    void EndFrame() override {}
};

TEST_F(AnimTest, AnEmitterTurnedInThreeDimensionsSpraysAlongItsForwardAxisSeenInThePlane) {
    struct Case {
        Vec3 euler;
        float angle;
    };
    // Angles about x, y, z applied z, then x, then y; the forward axis is +z.
    const Case cases[] = {{{-90, 90, -90}, 90}, {{-45, 90, -90}, 45}, {{0, 90, -90}, 0},    {{-135, 90, -90}, 135},
                          {{-90, 90, 0}, 90},   {{-90, 0, 37}, 90},   {{-30, -90, 0}, 150}, {{30, 90, -90}, -30}};
    for (const Case& c : cases) {
        // For {-45, 90, -90}: the turn about z leaves +z alone, the one about x gives (0, 0.71,
        // 0.71), and the one about y moves z into x. Seen in the plane that is (0.71, 0.71), an
        // angle of 45.
        auto a = ParticleSystem::EmitAngleFromEuler(c.euler);
        ASSERT_TRUE(a.has_value()) << c.euler.x << " " << c.euler.y;
        EXPECT_NEAR(*a, c.angle, 1e-3) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
    EXPECT_FALSE(ParticleSystem::EmitAngleFromEuler({0, 0, 45}).has_value()) << "facing the view: no direction";
    // Half a turn about y points the axis straight back along -z, which has no part in the plane
    // either.
    EXPECT_FALSE(ParticleSystem::EmitAngleFromEuler({0, 180, 0}).has_value());

    // The angle drives the particles.
    auto* p = world().CreateObject("Splash")->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->startSpeed = 3;
    p->direction = *ParticleSystem::EmitAngleFromEuler({-45, 90, -90});
    p->EmitParticles(1);
    Vec2 v = p->particles().front().velocity;
    // A speed of 3 at 45 degrees splits into equal parts of about 2.12.
    EXPECT_NEAR(v.x, 3 * std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(v.y, 3 * std::sqrt(0.5f), 1e-4);
}

TEST_F(AnimTest, ParticlesLeaveFromAnywhereInTheirShapeBox) {
    auto* o = world().CreateObject("Rain");
    o->transform()->SetPosition({10, 5, 0});
    auto* p = o->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    // Set to the number emitted below, so the limit cannot cut the sample short.
    p->maxParticles = 200;
    // The box is centred on the emitter: 8 wide around x = 10 gives 6 to 14, and with no height
    // each particle starts at exactly y = 5.
    p->shapeSize = {8, 0};
    p->EmitParticles(200);
    float lo = 1e9f, hi = -1e9f;
    for (const auto& q : p->particles()) {
        EXPECT_FLOAT_EQ(q.position.y, 5);
        lo = std::min(lo, q.position.x);
        hi = std::max(hi, q.position.x);
    }
    EXPECT_GE(lo, 6);
    EXPECT_LE(hi, 14);
    // With 200 evenly spread particles a range of 6 out of 8 is all but certain, while particles
    // that all left from the centre would give 0.
    EXPECT_GT(hi - lo, 6) << "spread over the whole box";
}

TEST_F(AnimTest, ParticlesEmitMoveFadeAndDie) {
    auto* o = world().CreateObject("Smoke");
    o->transform()->SetPosition({1, 2, 0});
    auto* p = o->AddComponent<ParticleSystem>();
    p->rateOverTime = 20;
    p->startLifetime = 1;
    p->startSpeed = 2;
    p->direction = 0;
    p->gravity = {0, -1};
    p->startColor = {1, 1, 1, 0.8f};
    p->endAlpha = 0;
    p->maxParticles = 15;
    p->randomSeed = 7;
    EXPECT_TRUE(p->isPlaying()) << "plays on creation";
    RunSeconds(0.5);
    // 20 a second for half a second makes 10. One more or less is allowed for where the frames
    // fall.
    EXPECT_NEAR(p->particleCount(), 10, 1);
    const auto& first = p->particles().front();
    EXPECT_NEAR(first.position.x, 1 + 2 * first.age, 1e-3) << "moves along its direction";
    // The looser tolerance leaves room for motion added up frame by frame, which strays slightly
    // from the exact formula.
    EXPECT_NEAR(first.position.y, 2 - 0.5f * first.age * first.age, 0.02f) << "falls with gravity";
    // Over a lifetime of 1 s the alpha goes in a straight line from 0.8 to 0, so a particle aged
    // 0.5 s has 0.4.
    EXPECT_NEAR(first.color.a, 0.8f * (1 - first.age), 1e-3);
    RunSeconds(0.5);
    // A full second would have made 20, and none has reached the end of its life yet, so only the
    // limit explains 15.
    EXPECT_EQ(p->particleCount(), 15) << "held at maxParticles";

    // Drawn through the render batch: one quad each, with its own colour.
    Recorder recorder;
    SpriteBatch batch(&recorder);
    EXPECT_TRUE(p->Emit(batch, Affine2{}));
    // Quads still held by the batch reach the recorder here, so counting has to come after it.
    batch.Flush();
    EXPECT_EQ(recorder.quads, 15);
    Rect bounds;
    ASSERT_TRUE(p->WorldBounds(bounds));
    EXPECT_TRUE(bounds.Contains(p->particles().back().position));

    Time::SetTimeScale(0);
    int count = p->particleCount();
    Vec2 at = p->particles().front().position;
    RunSeconds(1);
    EXPECT_EQ(p->particleCount(), count);
    EXPECT_EQ(p->particles().front().position, at) << "frozen at time scale 0";
    // Without this the particles would stay frozen and the checks after Stop would never see them
    // die.
    Time::SetTimeScale(1);

    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    RunSeconds(0.5);
    EXPECT_GT(p->particleCount(), 0) << "particles out live on after Stop";
    // Now 1.1 s after Stop, longer than the 1 s lifetime, so even the youngest particle is gone.
    RunSeconds(0.6);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(AnimTest, AOneShotBurstStopsAfterItsCycle) {
    auto* o = world().CreateObject("Firework");
    auto* p = o->AddComponent<ParticleSystem>();
    p->Stop();  // it played on creation, with the defaults
    p->looping = false;
    p->duration = 0.2f;
    // With no steady rate, the burst is the only source of particles and the count can be exact.
    p->rateOverTime = 0;
    p->burst = 12;
    p->spread = 360;
    p->Play();
    // The burst comes out inside Play itself, before any frame is run.
    EXPECT_EQ(p->particleCount(), 12);
    RunSeconds(0.3);
    // 0.3 s is past the 0.2 s duration, and without looping the system ends by itself.
    EXPECT_FALSE(p->isPlaying());
    // Spread sends them different ways.
    const auto& ps = p->particles();
    ASSERT_EQ(ps.size(), 12u);
    EXPECT_NE(ps[0].velocity, ps[1].velocity);
    // Spread may change only the direction. The test sets no speed, so 1 is the default
    // startSpeed, and it is the same for all twelve.
    for (auto& q : ps) EXPECT_NEAR(q.velocity.Length(), 1.0f, 1e-4);
}

}  // namespace
}  // namespace lh::test
