// The opening screens: the brand sequence, the skippable logo sketch and the title screen.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "anim/Animator.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrLevel.h"
#include "game/frontend/HomePage_BGMove.h"
#include "game/frontend/HomePage_CloudMove.h"
#include "game/frontend/HomePage_TruckMove.h"
#include "game/frontend/Logo.h"
#include "input/Input.h"
#include "io/Device.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/Camera.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"
#include "scene/SceneManager.h"
#include "support/GameFixture.h"

namespace lh::test {
namespace {

using namespace lh::game;

// A camera at the origin that sends GUI events for every layer: 100 pixels per unit on
// the fixture's 1280 x 720 screen.
constexpr const char* kCamera = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [{"type": "Camera", "orthographicSize": 3.6}, {"type": "UICamera"}]})";

// Notes every load asked of MgrLevel together with its time. The fixture's own Load goes straight
// to SceneManager and leaves no entry, so requests holds only what the screens under test asked
// for.
class FrontendTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The event comes before the switch, so the time noted is that of the request and not of
        // the new scene's arrival. A request refused by MgrLevel does not get here.
        m_BeforeLoad = App::MgrLevel()->Event_BeforeLoad.Add([this](std::string name) {
            requests.push_back({name, Time::realtime()});
        });
    }
    void TearDown() override {
        // The override is held by Device and not by the fixture, so a language chosen in one test
        // would otherwise reach the next.
        Device::SetLanguageOverride("");
        GameFixture::TearDown();
    }
    // Takes a comma-separated list of JSON objects and wraps it into a scene file before loading
    // it. Loading is immediate, but no frame is run, so callers step one themselves when they need
    // it.
    void Load(const std::string& scene, const std::string& objects) {
        WriteContent("scenes/" + scene + ".scene.json", "{\"objects\": [" + objects + "]}");
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
    }
    // A tap at a point in screen pixels (origin bottom-left).
    void Tap(Vec2 at = {640, 360}) {
        // Press and release fall in separate frames so that each is seen by an update; a tap
        // therefore costs two frames of game time. The default point is the centre of the 1280 x
        // 720 screen.
        Input::TouchDown(0, at);
        RunFrames(1);
        Input::TouchUp(0, at);
        RunFrames(1);
    }
    // Counts by name, which lets a test tell a single request from a repeated one.
    int Requests(const std::string& scene) const {
        int n = 0;
        for (auto& r : requests) n += r.name == scene;
        return n;
    }
    struct Request {
        std::string name;
        float time;
    };
    std::vector<Request> requests;

private:
    int m_BeforeLoad = 0;
};

// --- splash ----------------------------------------------------------------------------------

TEST_F(FrontendTest, BrandSequenceKeepsItsRhythmAndAsksForTheLogoAfterFourPointOneSeconds) {
    // Offsets in seconds from the first sound. The request follows 0.8 s after the last of them,
    // at 4.1.
    const std::vector<std::pair<std::string, float>> sounds = {{"tessomar_idea", 0.0f},
                                                               {"tessomar_aha", 0.7f},
                                                               {"tessomar_water", 1.3f},
                                                               {"tessomar_new_brand", 1.8f},
                                                               {"tessomar_end", 3.3f}};
    for (auto& s : sounds) WriteClip(s.first, 2.0);  // longer than their waits: they overlap
    // The request needs a real scene to switch to, or the arrival at 4.2 s could not be observed.
    WriteScene("logo");
    Load("splash", R"({"name": "Brand", "position": [0, 1, 0]},
                     {"name": "Splash", "components": [{"type": "SplashScreen", "_Tessomar": "Brand"}]})");
    std::vector<std::string> entered;
    int id = SceneManager::sceneLoaded().Add(
        [&](Scene* s) { entered.push_back(s->name() + "@" + std::to_string(Time::realtime())); });

    std::map<std::string, float> started;
    RunFrames(1);
    const float t0 = Time::realtime();  // the first frame runs Start and the first sound
    // A Ref and not a plain pointer, because the scene switch destroys the object while the loop
    // is still running; the Ref then tests false and the read is skipped.
    Ref<SceneObject> brand = world().Find("Brand");
    float brandYAfterRequest = 0;
    // Runs past the expected arrival at 4.2 s, leaving room to catch a second request or a second
    // load.
    while (Time::realtime() < t0 + 4.5f) {
        // Polled once a frame, keeping only the first frame in which each clip is heard. The
        // measured start can thus be up to one frame, about 0.017 s, late, which the tolerance of
        // 0.02 allows for.
        for (auto& s : sounds)
            if (!started.count(s.first) && App::MgrAudio()->IsPlaying(s.first))
                started[s.first] = Time::realtime() - t0;
        // A few frames after the request, before the switch takes the logo away.
        if (!requests.empty() && brand && Time::realtime() < requests[0].time + 0.05f)
            brandYAfterRequest = brand->transform()->localPosition().y;
        RunFrames(1);
    }
    // The handler refers to locals of this test, so it must not outlive them.
    SceneManager::sceneLoaded().Remove(id);

    for (auto& s : sounds) {
        ASSERT_TRUE(started.count(s.first)) << s.first << " never played";
        EXPECT_NEAR(started[s.first], s.second, 0.02f) << s.first;
    }
    // Checked before the first element is read, and also proof that the splash does not ask twice.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "logo");
    EXPECT_NEAR(requests[0].time - t0, 4.1f, 0.02f);
    EXPECT_NEAR(brandYAfterRequest, 1 - 15, 1e-3f) << "the brand logo has slid 15 units down";
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].substr(0, 5), "logo@");
    EXPECT_NEAR(std::stof(entered[0].substr(5)) - t0, 4.2f, 0.03f) << "loaded 0.1 s after the request";
}

// --- logo ------------------------------------------------------------------------------------

class LogoTest : public FrontendTest {
protected:
    // Adds the sounds the sketch may play and the scene it leaves for, then loads a small logo
    // scene and steps one frame so that the component has started before a test taps it.
    void SetUp() override {
        FrontendTest::SetUp();
        for (const char* clip : {"fast_downhill_truck_pass", "car_tire", "box_down", "box_bomb"}) WriteClip(clip, 0.5);
        WriteScene("title");
        // At 100 pixels per unit the view is 12.8 x 7.2 units, so the 20 x 10 click area catches a
        // tap anywhere on the screen. The box begins inactive, which lets a test see it being
        // switched on.
        Load("logo", std::string(kCamera) + R"(,
            {"name": "ClickArea", "components": [{"type": "BoxCollider2D", "size": [20, 10]}]},
            {"name": "Sketch", "components": [{"type": "Logo", "_ClickButton": "ClickArea", "_Box": "Sketch/Box"}],
             "children": [{"name": "Box", "active": false}]})");
        RunFrames(1);
        // Plain pointers into the logo scene: they are good only until the switch to the title, so
        // a test must not use them after that.
        sketch = world().Find("Sketch");
        logo = sketch->GetComponent<Logo>();
    }
    SceneObject* sketch = nullptr;
    Logo* logo = nullptr;
};

TEST_F(LogoTest, TapsCountOnlyAfterTheTruckAndTheTitleIsAskedForOnce) {
    Tap();
    RunSeconds(0.5);
    // Sent by name as an animation would send it, so renaming the method would fail here even
    // though direct calls still compile.
    ASSERT_TRUE(sketch->SendMessage("TruckAppear")) << "the animation event reaches Logo by name";
    RunSeconds(0.5);
    EXPECT_TRUE(requests.empty()) << "the early tap was not remembered";
    EXPECT_FALSE(logo->m_Click);

    Tap();
    EXPECT_EQ(Requests("title"), 1);
    // Comes while the switch is still under way, when the click area can still be hit; the request
    // must not be repeated.
    Tap();
    RunSeconds(3.5);  // past the 3.8 s timer, which finds the scene already leaving
    EXPECT_EQ(Requests("title"), 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "title");
}

// Lets the 3.8 s timer run out before the truck appears, then waits another second to show that a
// late truck does not bring the timer back. A tap remains the way out.
TEST_F(LogoTest, TimerLeavesOnlyOnceTheTruckHasPassedIn) {
    RunSeconds(4);
    EXPECT_TRUE(requests.empty()) << "the timer found the sketch not yet skippable, and fires once";
    logo->TruckAppear();
    RunSeconds(1);
    EXPECT_TRUE(requests.empty());
    Tap();
    EXPECT_EQ(Requests("title"), 1);
}

// The opposite order: with the truck in before the timer ends and no tap at all, the timer itself
// makes the request.
TEST_F(LogoTest, TimerLeavesByItselfAtThreePointEightSeconds) {
    const float start = Time::realtime();
    logo->TruckAppear();
    RunSeconds(4);
    ASSERT_EQ(Requests("title"), 1);
    EXPECT_NEAR(requests[0].time - start, 3.8f, 0.05f);
}

TEST_F(LogoTest, RefusedLoadKeepsTheSketchSkippable) {
    logo->TruckAppear();
    // Set by hand to make MgrLevel turn the request down. It is cleared again before the second
    // tap, which must then succeed.
    App::MgrLevel()->m_Loading = true;  // the previous scene's load is still settling
    Tap();
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(logo->m_Click) << "a refused request must not lock the scene";
    App::MgrLevel()->m_Loading = false;
    Tap();
    EXPECT_EQ(Requests("title"), 1);
    // Read right after the tap, while the logo scene is still loaded. The flag goes up only with
    // an accepted request, and it is what blocks later ones.
    EXPECT_TRUE(logo->m_Click);
}

TEST_F(LogoTest, BoxAppearsAndBurstsAGoodSecondLater) {
    ASSERT_TRUE(sketch->SendMessage("BoxAni"));
    EXPECT_TRUE(world().Find("Sketch/Box")->activeSelf());
    // The two waits bracket the burst between 1.0 and 1.15 s. The clip lasts 0.5 s, so it is still
    // sounding at the second check.
    RunSeconds(1.0);
    EXPECT_FALSE(App::MgrAudio()->IsPlaying("box_bomb"));
    RunSeconds(0.15);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("box_bomb"));
}

// --- title -----------------------------------------------------------------------------------

class TitleTest : public FrontendTest {
protected:
    // Supplies the content the title refers to: two sounds, the scene behind the play button and
    // two small animation controllers.
    void SetUp() override {
        FrontendTest::SetUp();
        WriteClip("index_guilty_pleasure_loop", 1.0);
        WriteClip("play_press", 0.3);
        WriteScene("assembly");
        // In both controllers the state the tests look for is listed second, after an idle one, so
        // finding it current shows that the truck script asked for it. The state names must match
        // the script's exactly.
        WriteContent("anim/light.controller.json", R"({"states": [{"name": "Off", "clip": {"length": 1}},
            {"name": "Light05", "clip": {"length": 1, "loop": true}}]})");
        WriteContent("anim/driver.controller.json", R"({"states": [{"name": "Defult", "clip": {"length": 1}},
            {"name": "Player_Driving", "clip": {"length": 1, "loop": true}}]})");
    }
    // The camera follows the truck body to x = 1; the play button rides on it, on the
    // screen's centre.
    void LoadTitle() {
        // The button is a child of the camera, and its z of 10 cancels the camera's -10, so it
        // lies at z 0 and stays on the screen's centre wherever the camera goes. The wheels have
        // no gravity, so nothing but the script moves them.
        Load("title", R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
              "components": [{"type": "Camera", "orthographicSize": 3.6}, {"type": "UICamera"}],
              "children": [{"name": "Play", "position": [0, 0, 10], "components": [{"type": "BoxCollider2D", "size": [1.6, 1.6]}]}]},
            {"name": "Titles", "children": [{"name": "English"}, {"name": "China"}]},
            {"name": "Truck",
             "components": [{"type": "HomePage_TruckMove", "_Wheels": ["Truck/WheelL", "Truck/WheelR"],
                             "_EnglishTitle": "Titles/English", "_ChinaTitle": "Titles/China", "_Light": "Truck/Light",
                             "_Player": "Truck/Driver", "_TruckBody": "Truck", "_Button": "Main Camera/Play"}],
             "children": [
               {"name": "WheelL", "position": [-1, 0], "components": [{"type": "Rigidbody2D", "gravityScale": 0}]},
               {"name": "WheelR", "position": [1, 0], "components": [{"type": "Rigidbody2D", "gravityScale": 0}]},
               {"name": "Light", "components": [{"type": "Animator", "controller": "anim/light"}]},
               {"name": "Driver", "components": [{"type": "Animator", "controller": "anim/driver"}]}]})");
    }
};

TEST_F(TitleTest, TitleArtworkFollowsTheSystemLanguage) {
    // Simplified Chinese gets the Chinese artwork and the rest the English. A script tag outweighs
    // the region: zh-Hans-HK is simplified although zh-HK alone is not. The zhx case shows that
    // beginning with zh is not enough.
    const std::vector<std::pair<std::string, bool>> cases = {{"en", false},
                                                             {"de", false},
                                                             {"zh", true},
                                                             {"zh-CN", true},
                                                             {"zh_Hans", true},
                                                             {"ChineseSimplified", true},
                                                             {"Chinese", true},
                                                             {"zh-TW", false},
                                                             {"zh_Hant_HK", false},
                                                             {"zh-HK", false},
                                                             {"ChineseTraditional", false},
                                                             {"zh-Hans-HK", true},
                                                             {"zhx", false},
                                                             {"", false}};
    for (auto& [language, china] : cases) {
        // Must precede the load: the artwork is checked without running a frame, so the choice is
        // made while the scene loads.
        Device::SetLanguageOverride(language);
        LoadTitle();
        SceneObject* titles = world().Find("Titles");
        ASSERT_TRUE(titles && titles->Find("China") && titles->Find("English"));
        // The two checks together demand exactly one visible title, never both or neither.
        EXPECT_EQ(titles->Find("China")->activeSelf(), china) << language;
        EXPECT_EQ(titles->Find("English")->activeSelf(), !china) << language;
    }
}

// The wheel turns by a fixed amount per frame, while its velocity is independent of the frame
// length. Running the same number of frames at two lengths tells these rules apart.
TEST_F(TitleTest, StartsTheMusicLightsAndDriverAndDrivesOneTurnPerFrame) {
    LoadTitle();
    RunFrames(1);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("index_guilty_pleasure_loop"));
    EXPECT_EQ(world().Find("Truck/Light")->GetComponent<Animator>()->CurrentStateName(), "Light05");
    EXPECT_EQ(world().Find("Truck/Driver")->GetComponent<Animator>()->CurrentStateName(), "Player_Driving");
    EXPECT_FLOAT_EQ(Camera::main()->transform()->position().x, 1) << "the body's x + 1";

    // Half the frame rate: the same speed, half the turn per second.
    for (float dt : {1.0f / 60, 1.0f / 30}) {
        // Sets the length of the frames that RunFrames steps from here on.
        frameTime = dt;
        SceneObject* wheel = world().Find("Truck/WheelR");
        float before = wheel->transform()->localRotation();
        RunFrames(30);
        // Thirty frames give -9 degrees in both rounds, though they last half a second in the
        // first and a whole second in the next. A turn scaled by time would give two different
        // results.
        EXPECT_NEAR(wheel->transform()->localRotation() - before, -0.3f * 30, 1e-3f) << dt;
        EXPECT_FLOAT_EQ(wheel->GetComponent<Rigidbody2D>()->velocity().x, 6) << dt;
    }
}

TEST_F(TitleTest, PlayAsksForTheWorkshopOnceAndARefusedPressCanBeMadeAgain) {
    LoadTitle();
    RunFrames(1);
    // Held as a Ref so that its removal after an accepted press can be seen as a false value and
    // not as a dangling pointer.
    Ref<Collider2D> collider = world().Find("Main Camera/Play")->GetComponent<Collider2D>();

    App::MgrLevel()->m_Loading = true;  // the title's own load is still settling
    Tap();
    EXPECT_TRUE(requests.empty());
    ASSERT_TRUE(collider) << "the button stays pressable after a refused request";
    EXPECT_TRUE(collider->enabled());

    App::MgrLevel()->m_Loading = false;
    // Press and release are sent by hand here, since Tap would run both frames before the request
    // could be checked in between.
    Input::TouchDown(0, {640, 360});
    RunFrames(1);
    EXPECT_EQ(Requests("assembly"), 1) << "the press itself asks, not the release";
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("play_press"));
    Input::TouchUp(0, {640, 360});
    RunFrames(1);
    EXPECT_FALSE(collider) << "the collider is gone";
    // With the collider removed this hits nothing, which is how the button keeps to one request.
    Tap();
    EXPECT_EQ(Requests("assembly"), 1);
}

// --- background and clouds -----------------------------------------------------------------

TEST_F(FrontendTest, TilesLeapfrogOnlyWhenTheTyreEntersTheOtherTile) {
    // Tiles 10 wide with a trigger band in the middle of each.
    auto tile = [](const char* name, float x) {
        // The band is 1 wide and centred 5 into the tile, so a tile at x 0 triggers between 4.5
        // and 5.5 and one at x 10 between 14.5 and 15.5.
        return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
            R"(, 2], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 4], "offset": [5, 0]}]})";
    };
    // Starts at x -50, clear of both bands, so no trigger fires before the walk begins. The body
    // is there for the physics to report contacts, and zero gravity keeps it at the height where
    // it is placed.
    auto tyre = [](const char* name) {
        return std::string(R"({"name": ")") + name + R"(", "position": [-50, 2], "components": [
            {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.3}]})";
    };
    Load("bg",
         R"({"name": "Background", "components": [{"type": "HomePage_BGMove", "_BG01": "Background/BG01",
                    "_BG02": "Background/BG02", "_Width": 10}], "children": [)" +
             tile("BG01", 0) + "," + tile("BG02", 10) + "]}," + tyre("轮胎_R") + "," + tyre("轮胎_L"));
    RunFrames(1);
    auto* bg = world().Find("Background")->GetComponent<HomePage_BGMove>();
    SceneObject* bg01 = world().Find("Background/BG01");
    SceneObject* bg02 = world().Find("Background/BG02");

    struct Step {
        const char* tyre;
        float x;
        int index;
        float bg01, bg02;
        const char* what;
    };
    // Move n puts a tile at n times the width. Move 1 puts the second tile at 10, where it already
    // is; move 2 takes the first to 20, so its band is then at 25; move 3 takes the second to 30,
    // with its band at 35. Each later x in the walk is one of these band centres.
    const Step walk[] = {
        {"轮胎_R", 5, 1, 0, 10, "into the first tile: the second is where the first move puts it"},
        {"轮胎_R", -5, 1, 0, 10, "out again"},
        {"轮胎_R", 5, 1, 0, 10, "the same tile again: no move"},
        {"轮胎_R", 15, 2, 20, 10, "into the second tile: the first goes ahead"},
        {"轮胎_R", 25, 3, 20, 30, "into the first tile again: the second goes ahead"},
        {"轮胎_L", 35, 3, 20, 30, "another tyre entering the second tile moves nothing"},
    };
    for (const Step& s : walk) {
        // The tyre jumps straight to its place, so the frames that follow give the physics time to
        // notice the new overlap and report it.
        world().Find(s.tyre)->transform()->SetPosition({s.x, 2, 0});
        RunFrames(3);
        EXPECT_EQ(bg->m_Index, s.index) << s.what;
        // The parent stands at the origin, so these local positions are world positions too and
        // compare directly with the tyre's x.
        EXPECT_FLOAT_EQ(bg01->transform()->localPosition().x, s.bg01) << s.what;
        EXPECT_FLOAT_EQ(bg02->transform()->localPosition().x, s.bg02) << s.what;
        EXPECT_FLOAT_EQ(bg02->transform()->localPosition().y, 2) << "tiles keep their height";
    }
}

TEST_F(FrontendTest, CloudsDriftAndWrapOnlyWhileSeen) {
    Load("clouds", kCamera);
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "cloud";
    sprite->texture = Texture::FromSize(100, 100, "cloud");
    sprite->rect = {0, 0, 100, 100};
    // Builds clouds in code so that they can share a sprite made in memory. Range and speed are
    // set before any frame runs: from -3 to 3 at 2 units a second.
    auto makeCloud = [&](const char* name, Vec3 at, float rotation) {
        SceneObject* o = world().CreateObject(name);
        o->transform()->SetLocalPosition(at);
        o->transform()->SetLocalRotation(rotation);
        o->AddComponent<SpriteRenderer>()->SetSprite(sprite);
        auto* c = o->AddComponent<HomePage_CloudMove>();
        c->_StartX = -3;
        c->_EndX = 3;
        c->_Speed = 2;
        return o->transform();
    };
    // Given a z of 5 so that its return at z 0 is visible as a change.
    Transform* drifting = makeCloud("Drifting", {0, 1, 5}, 0);
    Transform* tilted = makeCloud("Tilted", {0, -1, 0}, 90);
    // Far outside the view, which reaches 6.4 units to each side of the camera, so it must not
    // move at all.
    Transform* unseen = makeCloud("Unseen", {100, 0, 0}, 0);

    RunSeconds(1);
    // The first frame moves nothing: a cloud is seen from the first drawn frame on.
    EXPECT_NEAR(drifting->localPosition().x, 2 - 2.0f / 60, 1e-3f);
    // Turned by 90 degrees, its right points up the screen. Of the 60 frames 59 move it, so y goes
    // from -1 to about 0.97 while x stays put.
    EXPECT_NEAR(tilted->localPosition().y, -1 + 2 - 2.0f / 60, 1e-3f) << "along its own right";
    EXPECT_NEAR(tilted->localPosition().x, 0, 1e-3f);
    EXPECT_EQ(unseen->localPosition().x, 100);

    RunSeconds(1);  // past x = 3 after 1.5 s: back in at -3, then on
    // About 0.48 s remain after the wrap, which puts the cloud near -2.03. The wrap falls on a
    // whole frame and one frame moves 0.033 units, hence the wider tolerance of 0.05.
    EXPECT_NEAR(drifting->localPosition().x, -3 + 2 * (0.5f - 1.0f / 60), 0.05f);
    EXPECT_EQ(drifting->localPosition().z, 0) << "it comes back in at z 0";
    EXPECT_EQ(unseen->localPosition().x, 100);
}

}  // namespace
}  // namespace lh::test
