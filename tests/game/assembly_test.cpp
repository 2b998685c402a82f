// The workshop: fitting targets and their hand-shake with the part items, the stage order,
// the menu slides, strip scrolling and the belt; and the level selection buttons.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "anim/Animator.h"
#include "audio/AudioSource.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/assembly/DragMenus.h"
#include "game/assembly/InitConveyor.h"
#include "game/assembly/InstallationEvent.h"
#include "game/assembly/IsDrag.h"
#include "game/assembly/MenusDragStateEvent.h"
#include "game/assembly/MenusToolsChange.h"
#include "game/assembly/TruckOption.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrLevel.h"
#include "game/frontend/SelectLevelsEvent.h"
#include "input/Input.h"
#include "physics/CircleCollider2D.h"
#include "physics/Collider2D.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/SpriteRenderer.h"
#include "scene/SceneManager.h"
#include "support/GameFixture.h"

namespace lh::test {
namespace {

using namespace lh::game;
using Tool = MenusToolsChange::Tool;
using ItemState = MenusDragStateEvent::State;

// 100 pixels per unit on the fixture's 1280 x 720 screen; world (x, y) is pixel
// (640 + 100 x, 360 + 100 y).
constexpr const char* kCamera = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [{"type": "Camera", "orthographicSize": 3.6}, {"type": "UICamera"}]})";

// Drops z and gives what Input's touch calls take: a part at (-3, -2.5) comes out at pixel (340,
// 110). It holds only while the camera stands at x = 0, y = 0.
Vec2 Pixel(Vec3 world) { return {640 + 100 * world.x, 360 + 100 * world.y}; }

// A part item: a 1 x 1 square, kinematic so that it meets the static triggers.
std::string Item(const std::string& name, const std::string& tag, int type, float x, const std::string& collider,
                 const std::string& extra = "") {
    // `extra` lands inside the MenusDragStateEvent object, after "fields", so it must start with a
    // comma. The component's own `type` has to go under "fields" because the key "type" already
    // names the component class.
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) +
        R"(, -2.5], "components": [{"type": "SpriteRenderer", "sprite": "box"},
            {"type": "Rigidbody2D", "bodyType": "Kinematic"}, )" +
        collider + R"(,
            {"type": "DragObject"}, {"type": "MenusDragStateEvent", "fields": {"type": )" +
        std::to_string(type) + "}" + extra + "}]}";
}
// The same 1 x 1 outline as the "box" sprite, which is 100 pixels at 100 pixels per unit.
constexpr const char* kPolygon =
    R"({"type": "PolygonCollider2D", "points": [[-0.5, -0.5], [0.5, -0.5], [0.5, 0.5], [-0.5, 0.5]]})";
constexpr const char* kCircle = R"({"type": "CircleCollider2D", "radius": 0.5})";
constexpr const char* kBox = R"({"type": "BoxCollider2D", "size": [1, 1]})";

// A strip: its tray (drawn behind the parts) takes the drags between them.
std::string Strip(const std::string& name, float x, bool active, const std::string& items) {
    // Part positions are relative to the strip. A part at -3 in a strip placed at x = 10 starts at
    // world x = 7 and comes to -3 once the strip has slid to 0. The tray is centred on the parts'
    // own height, y = -2.5.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0], "active": )" +
        (active ? "true" : "false") +
        R"(, "components": [{"type": "BoxCollider2D", "size": [12, 1.6], "offset": [0, -2.5]},
                {"type": "SpriteRenderer", "sprite": "box", "sortingOrder": 1}],
            "children": [)" +
        items + "]}";
}

// A complete body: the wheels target (with the second wheel as its child), the lights
// target with its spark and glow, the exhaust target with its spark, and the three hints.
std::string BodyTemplate(const std::string& name) {
    // Component references are written as paths from the template's root, such as "Body2/Wheel".
    const std::string r = name + "/";
    // Only the wheels are on offer when a body appears: the lights and exhaust targets start with
    // both their trigger and their InstallationEvent disabled, and their hints start inactive.
    // Every renderer on a target starts with "ring" while the parts use "box", so a changed sprite
    // shows that a part was fitted.
    return R"({"name": ")" + name + R"(", "components": [{"type": "CursorShowAndHide",
        "G_Wheel": ")" +
        r + R"(Wheel", "G_Light": ")" + r + R"(Light", "G_Exhaust": ")" + r + R"(Exhaust",
        "G_WheelCursor": ")" +
        r + R"(WheelCursor", "G_LightCursor": ")" + r + R"(LightCursor",
        "G_ExhaustCursor": ")" +
        r + R"(ExhaustCursor"}],
      "children": [
        {"name": "Shell", "components": [{"type": "SpriteRenderer", "sprite": "box"}]},
        {"name": "Wheel", "position": [1, -1], "components": [{"type": "SpriteRenderer", "sprite": "ring"},
            {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.8},
            {"type": "InstallationEvent", "_Type": "Wheels", "_TrackBody": ")" +
        name + R"("}],
         "children": [{"name": "Rear", "position": [-2, 0], "components": [{"type": "SpriteRenderer", "sprite": "ring"}]}]},
        {"name": "Light", "position": [2, 0.3], "components": [{"type": "SpriteRenderer", "sprite": "ring"},
            {"type": "Animator", "controller": "anim/test_lights"},
            {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.8, "enabled": false},
            {"type": "InstallationEvent", "_Type": "Lights", "_TrackBody": ")" +
        name + R"(", "enabled": false}],
         "children": [{"name": "Spark", "position": [0, 0.1], "components": [{"type": "Animator", "controller": "anim/test_spark"}]}]},
        {"name": "Exhaust", "position": [-1, 1], "components": [{"type": "SpriteRenderer", "sprite": "ring"},
            {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.8, "enabled": false},
            {"type": "InstallationEvent", "_Type": "Exhausts", "_TrackBody": ")" +
        name + R"(", "enabled": false}],
         "children": [{"name": "Spark", "components": [{"type": "Animator", "controller": "anim/test_spark"}]}]},
        {"name": "WheelCursor"}, {"name": "LightCursor", "active": false}, {"name": "ExhaustCursor", "active": false}]})";
}

// Writes all the content a workshop scene needs, loads it on request, and gives the tests
// shortcuts for holding and fitting parts. It also logs scene requests and counts welding sounds.
// Tests call LoadWorkshop first, since `conveyor` is null until then, and wait for the first slide
// before they touch a part.
class WorkshopTest : public GameFixture {
protected:
    // The base set-up runs first, as the Write calls and App used here belong to the fixture it
    // prepares. Scene files are left to the load helpers, so a test can set static state before
    // its scene starts.
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* clip : {"factory_press", "truck-complete-alert", "stage_select"}) WriteClip(clip, 0.3);
        // Long enough that their sound objects are still there when a test looks.
        for (const char* clip : {"logo_changetire_1", "logo_changetire_2", "top_horn1", "top_horn2", "top_horn3",
                                 "top_horn4", "top_horn5"})
            WriteClip(clip, 12);
        // Longer than the longest slide, 3.5 s.
        WriteClip("factory_conveyor1", 4);
        WriteClip("stage_guilty_pleasure_loop", 4);
        // At 100 pixels per unit "box" and "ring" are 1 x 1 units and "tyre" is half a unit wide.
        WriteContent("atlases/test.atlas.json", R"({"texture": "test.png", "size": [256, 128], "sprites": [
            {"name": "box", "rect": [0, 0, 100, 100], "pivot": [0.5, 0.5], "ppu": 100},
            {"name": "ring", "rect": [100, 0, 100, 100], "pivot": [0.5, 0.5], "ppu": 100},
            {"name": "tyre", "rect": [200, 0, 50, 50], "pivot": [0.5, 0.5], "ppu": 100}]})");
        // Builds one controller with the default state and Light01 to Light05. The state name
        // "Defult" is spelt the same way in both places, as defaultState has to match a state.
        std::string lights = R"({"defaultState": "Defult", "states": [{"name": "Defult", "clip": {"length": 1}})";
        for (int i = 1; i <= 5; ++i)
            lights += R"(, {"name": "Light0)" + std::to_string(i) + R"(", "clip": {"length": 1}})";
        WriteContent("anim/test_lights.controller.json", lights + "]}");
        // One spark controller serves both targets: the lights play Light_Spart on it and the
        // exhaust plays Exhaust_Spart.
        WriteContent("anim/test_spark.controller.json",
                     R"({"defaultState": "Idle", "states": [{"name": "Idle", "clip": {"length": 1}},
            {"name": "Light_Spart", "clip": {"length": 0.5}}, {"name": "Exhaust_Spart", "clip": {"length": 0.5}}]})");
        // One template for each entry that LoadWorkshop lists in _Bodys.
        for (int i = 1; i <= 6; ++i)
            WriteContent("Resources/Prefabs/Body" + std::to_string(i) + ".template.json",
                         BodyTemplate("Body" + std::to_string(i)));
        // The scene the workshop asks for at its end has to exist for the loader to have somewhere
        // to go.
        WriteScene("selectlevels");
        // Each request is stored with the time at which it was made, so tests can check when a
        // scene was asked for without waiting for the load itself.
        m_BeforeLoad = App::MgrLevel()->Event_BeforeLoad.Add([this](std::string name) {
            requests.push_back({name, Time::realtime()});
        });
        // A fixed seed makes whatever is drawn from Random come out the same on every run.
        Random::Seed(3);
    }

    // The workshop: the body target at (0, 1.5), four strips that start to the right, and
    // the belt background under the conveyor.
    void LoadWorkshop() {
        // Entries are joined with a comma before each but the first. The order matters: entry 0 is
        // Body1 and entry 1 is Body2, the one that 车身2 must bring up.
        std::string bodies;
        for (int i = 1; i <= 6; ++i)
            bodies += std::string(i > 1 ? ", " : "") + R"({"template": "Prefabs/Body)" + std::to_string(i) + "\"}";
        // The strips stand 12 units apart, at x = 10, 22, 34 and 46, and only the bodies strip
        // starts active. The body trigger has radius 2.5, wider than the fitting distance of 2, so
        // a part can be recognised and still be too far away to fit.
        const std::string scene = std::string(kCamera) + R"(,
            {"name": "BodyTarget", "position": [0, 1.5], "components": [{"type": "SpriteRenderer", "sprite": "ring"},
                {"type": "CircleCollider2D", "isTrigger": true, "radius": 2.5},
                {"type": "InstallationEvent", "_Type": "CarBodys", "_Bodys": [)" +
            bodies + R"(]}]},
            {"name": "Conveyor", "components": [{"type": "MenusToolsChange", "G_TrackBody": "Conveyor/Bodies",
                "G_TrackWheels": "Conveyor/Wheels", "G_TrackLights": "Conveyor/Lights", "G_TrackExhaust": "Conveyor/Exhausts",
                "G_ConveyorBG": "Conveyor/Belt", "tools": "TrackBody"}],
             "children": [
                {"name": "Belt", "position": [2, 0]},
                )" +
            Strip("Bodies", 10, true,
                  Item("车身2", "Track_Body", 0, -3, kPolygon, R"(, "_Cursor": "Hint")") + "," +
                      Item("车身X", "Track_Body", 0, 3, kPolygon)) +
            R"(,
                )" +
            Strip("Wheels", 22, false, Item("轮胎3", "Track_Wheel", 1, -3, kCircle)) + R"(,
                )" +
            Strip("Lights", 34, false,
                  Item("灯3", "Track_Light", 2, -3, kBox) + "," + Item("灯1", "Track_Light", 2, 3, kBox)) +
            R"(,
                )" +
            Strip("Exhausts", 46, false, Item("排气管4", "Track_Exhaust", 3, -3, kPolygon)) + R"(]},
            {"name": "Hint", "active": false})";
        WriteContent("scenes/assembly.scene.json", "{\"objects\": [" + scene + "]}");
        // A failed ASSERT leaves only this helper, not the test that called it; `conveyor` is then
        // still null.
        ASSERT_TRUE(SceneManager::LoadSceneNow("assembly"));
        // One frame lets the components start, and the first slide with them.
        RunFrames(1);
        conveyor = world().Find("Conveyor")->GetComponent<MenusToolsChange>();
    }
    // Gives null when the object isn't found. World's Find passes over inactive objects, so a part
    // can be looked up only while its strip is showing.
    MenusDragStateEvent* ItemOf(const std::string& path) {
        SceneObject* o = world().Find(path);
        return o ? o->GetComponent<MenusDragStateEvent>() : nullptr;
    }
    // Holds the part with a finger, moves it to `at` (world) and lets physics see it there.
    void Hold(MenusDragStateEvent* item, Vec3 at) {
        // Calls OnPress directly, without going through Input, and places the part by hand. The
        // press comes first, so the part is already held when the trigger meets it.
        item->OnPress(true);
        item->transform()->SetPosition(at);
        RunFrames(3);
    }
    // Holds, moves close to the target, releases, and waits for the fit and the next slide.
    void Fit(const std::string& item, const std::string& target) {
        // Needs the target's stage to be on offer and the part's strip to be at rest. The ASSERTs
        // end only this helper, so callers check the record afterwards.
        MenusDragStateEvent* part = ItemOf(item);
        ASSERT_TRUE(part) << item;
        SceneObject* t = world().Find(target);
        ASSERT_TRUE(t) << target;
        // An offset of 0.3 is well below the limit of 2, so the release is a fit, yet the part
        // still has some way to snap.
        Hold(part, t->transform()->position() + Vec3{0.3f, 0, 0});
        part->OnPress(false);
        // The snap takes 0.5 s and the target acts one frame later, at about 0.517 s; 0.55 s
        // covers both.
        RunSeconds(0.55);
        // By now the fit has moved `tools` on, so this is the time of the next strip's slide:
        // after a body it is TrackWheels, 3.5 s.
        RunSeconds(MenusToolsChange::SlideTime(conveyor->tools) + 0.05);
    }
    // Welding sounds started since the last call.
    int Welds() {
        // Finds the sounds by the names of their objects and remembers each source it has counted,
        // so one that is still playing isn't counted twice. Either of the two clips counts as one
        // weld. This relies on the 12 s clips outlasting the gap between a fit and the next call.
        int n = 0;
        for (auto* s : world().FindObjectsOfType<AudioSource>()) {
            const std::string& name = s->gameObject()->name();
            if ((name == "Audio:logo_changetire_1" || name == "Audio:logo_changetire_2") && !m_Counted.count(s)) {
                m_Counted.insert(s);
                ++n;
            }
        }
        return n;
    }
    // A reference to the live record, so each call sees what the latest fit wrote.
    const TrackSaveInfo& Record() { return App::MgrData()->_TrackInfo; }

    // One scene request: the scene's name and the real time at which the loader announced it.
    struct Request {
        std::string name;
        float time;
    };
    std::vector<Request> requests;
    // Set by LoadWorkshop and owned by the scene, so it is valid only while that scene is loaded.
    MenusToolsChange* conveyor = nullptr;

private:
    int m_BeforeLoad = 0;
    // Sources that Welds has already reported.
    std::set<const AudioSource*> m_Counted;
};

// --- the hand-shake and the stages -------------------------------------------------------------

TEST_F(WorkshopTest, HandShakeFitsOnlyAReleaseCloserThanTwoAndTheTargetConsumesItTheFrameAfter) {
    LoadWorkshop();
    RunSeconds(2.1);  // the bodies slide in
    ASSERT_FALSE(conveyor->isMoving);
    MenusDragStateEvent* part = ItemOf("Conveyor/Bodies/车身2");
    const Vec3 target{0, 1.5f, 0};

    // One unit from the centre is inside the trigger of radius 2.5, so recognition starts and the
    // distance is taken.
    Hold(part, target + Vec3{1, 0, 0});
    EXPECT_TRUE(InstallationEvent::_isStartRecognition);
    EXPECT_EQ(InstallationEvent::_TargetPos, target);
    EXPECT_NEAR(InstallationEvent::_Dis, 1, 1e-5f);
    EXPECT_TRUE(part->_Cursor->activeSelf()) << "the item's hint shows while it is held";
    part->transform()->SetPosition(target + Vec3{1.6f, 0, 0});
    RunFrames(1);
    EXPECT_NEAR(InstallationEvent::_Dis, 1.6f, 1e-5f) << "_Dis follows the part";
    // With the target off screen _Dis keeps its last value.
    Transform* cam = world().Find("Main Camera")->transform();
    // The view is 12.8 units wide, so with the camera at x = 30 it spans 23.6 to 36.4 and the
    // target at 0 is far outside it.
    cam->SetPosition({30, 0, -10});
    RunFrames(1);
    // The part moves from 1.6 to 0.4 while the target is out of view. _Dis must stay at 1.6 until
    // the camera is back, and only then read 0.4.
    part->transform()->SetPosition(target + Vec3{0.4f, 0, 0});
    RunFrames(2);
    EXPECT_NEAR(InstallationEvent::_Dis, 1.6f, 1e-5f);
    cam->SetPosition({0, 0, -10});
    RunFrames(2);
    EXPECT_NEAR(InstallationEvent::_Dis, 0.4f, 1e-5f);

    // Out of the trigger: recognition ends, and a release there returns the part.
    part->transform()->SetPosition({5, -1, 0});
    RunFrames(3);
    EXPECT_FALSE(InstallationEvent::_isStartRecognition);

    // Inside the trigger but at distance 2 exactly: no fit either.
    part->transform()->SetPosition(target + Vec3{2, 0, 0});
    // At 2 the part still overlaps the trigger, so recognition stays on and the distance alone
    // decides. The limit is exclusive: 2 is refused here and 1.9 is accepted below.
    RunFrames(3);
    ASSERT_TRUE(InstallationEvent::_isStartRecognition);
    EXPECT_FLOAT_EQ(InstallationEvent::_Dis, 2);
    part->OnPress(false);
    EXPECT_EQ(part->state, ItemState::DragEnd);
    // The way back takes longer than 0.25 s and is over by 0.55 s, as a later test checks; 0.6 s
    // leaves a margin.
    RunSeconds(0.6);
    EXPECT_EQ(part->state, ItemState::Defult) << "back at its place";
    EXPECT_FALSE(part->_Cursor->activeSelf());
    EXPECT_FALSE(IsDrag::IsDraging);
    EXPECT_TRUE(Record().Track_Body.empty());

    // Closer than 2: the snap, IsDraging cleared and _isInstance set 0.5 s later, the fit
    // on the frame after that.
    Hold(part, target + Vec3{1.9f, 0, 0});
    part->OnPress(false);
    EXPECT_EQ(part->state, ItemState::Installation);
    // Steps one frame at a time to catch _isInstance while it is set. If the target used it up in
    // the same frame, the flag would never be seen between frames and sawInstance would stay
    // false.
    bool sawInstance = false;
    float consumedAfter = 0;
    const float released = Time::realtime();
    // The loop ends when the new body appears, or after 0.7 s so that a missing fit fails the
    // checks below instead of hanging the test.
    while (Time::realtime() < released + 0.7f && !world().Find("Body2(Clone)")) {
        RunFrames(1);
        if (InstallationEvent::_isInstance) {
            sawInstance = true;
            EXPECT_FALSE(IsDrag::IsDraging) << "cleared first";
        }
        // Written after every frame, so it ends up holding the time of the frame in which the body
        // appeared.
        consumedAfter = Time::realtime() - released;
    }
    EXPECT_TRUE(sawInstance) << "the target consumes _isInstance on the frame after it was set";
    // 0.5 s for the snap plus one frame at 60 a second is 0.517 s; the tolerance is a little over
    // one frame.
    EXPECT_NEAR(consumedAfter, 0.5f + 1 / 60.0f, 0.02f);
    SceneObject* body = world().Find("Body2(Clone)");
    ASSERT_TRUE(body) << "entry 1 of _Bodys for 车身2";
    EXPECT_EQ(body->transform()->position(), target);
    // The body stands at the root of the scene, so switching BodyTarget off doesn't hide it.
    EXPECT_EQ(body->transform()->parent(), nullptr);
    EXPECT_EQ(Record().Track_Body, "车身2");
    // The part is checked through the pointer taken earlier, because a lookup by path no longer
    // finds it once it is inactive.
    EXPECT_FALSE(part->gameObject()->activeSelf());
    EXPECT_FALSE(part->gameObject()->GetComponent<PolygonCollider2D>()->enabled());
    EXPECT_FALSE(world().Find("BodyTarget")) << "the body target's object is inactive";
    EXPECT_FALSE(InstallationEvent::_isStartRecognition);
    EXPECT_FALSE(InstallationEvent::_isInstance);
    EXPECT_EQ(conveyor->tools, Tool::TrackWheels);
    EXPECT_EQ(Welds(), 0) << "no welding sound for the body";
}

TEST_F(WorkshopTest, UnknownBodyNameNeverArmsTheTarget) {
    LoadWorkshop();
    RunSeconds(2.1);
    MenusDragStateEvent* part = ItemOf("Conveyor/Bodies/车身X");
    // Half a unit from the centre is inside the trigger and below 2, so position can't be the
    // reason for a refusal. Only the name, which ends in X where the others carry a number, sets
    // this part apart.
    Hold(part, {0.5f, 1.5f, 0});
    EXPECT_FALSE(InstallationEvent::_isStartRecognition);
    part->OnPress(false);
    EXPECT_EQ(part->state, ItemState::DragEnd);
    RunSeconds(0.6);
    EXPECT_TRUE(Record().Track_Body.empty());
    // The target is still active, so another body can be fitted after the refusal.
    EXPECT_TRUE(world().Find("BodyTarget"));
}

// Runs the whole chain once. The 5.3 s of the name are 4 s to the alert, 1 s more to the scene
// request, and the loader's own wait of 0.3 s.
TEST_F(WorkshopTest, StagesGoBodyWheelsLightsExhaustThenSelectLevelsAfterFivePointThreeSeconds) {
    LoadWorkshop();
    RunSeconds(2.1);
    Fit("Conveyor/Bodies/车身2", "BodyTarget");
    ASSERT_EQ(Record().Track_Body, "车身2");
    EXPECT_EQ(Welds(), 0);
    EXPECT_FALSE(world().Find("Conveyor/Bodies")) << "the old strip is hidden after the slide";

    SceneObject* body = world().Find("Body2(Clone)");
    // Taken before the fit, because afterwards the part and its strip are inactive and the path
    // would find nothing.
    auto* tyre = world().Find("Conveyor/Wheels/轮胎3")->GetComponent<SpriteRenderer>();
    Fit("Conveyor/Wheels/轮胎3", "Body2(Clone)/Wheel");
    EXPECT_EQ(Record().Track_Wheel, "轮胎3");
    EXPECT_EQ(Welds(), 1);
    auto* wheelSprite = body->Find("Wheel")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(wheelSprite->sprite.get(), tyre->sprite.get()) << "the target shows the fitted part";
    EXPECT_EQ(body->Find("Wheel/Rear")->GetComponent<SpriteRenderer>()->sprite.get(), tyre->sprite.get())
        << "both wheels show the fitted tyre";
    EXPECT_FALSE(body->Find("WheelCursor")) << "the wheel hint is gone";
    EXPECT_TRUE(body->Find("LightCursor")->activeSelf());

    // Lights: "灯3" lifts the spark by 0.2 and plays it, the lamp state and horn of 3.
    SceneObject* spark = body->Find("Light/Spark");
    // Read before the fit, as the lift is relative: the spark stands at 0.1 in the template and
    // must end at 0.3.
    const float sparkY = spark->transform()->localPosition().y;
    Fit("Conveyor/Lights/灯3", "Body2(Clone)/Light");
    EXPECT_EQ(Record().Track_Light, "灯3");
    EXPECT_EQ(Welds(), 1);
    EXPECT_NEAR(spark->transform()->localPosition().y, sparkY + 0.2f, 1e-5f);
    EXPECT_EQ(spark->GetComponent<Animator>()->CurrentStateName(), "Light_Spart");
    EXPECT_EQ(body->Find("Light")->GetComponent<Animator>()->CurrentStateName(), "Light03");
    EXPECT_TRUE(App::MgrAudio()->m_Audios.count("top_horn3"));
    EXPECT_TRUE(body->Find("ExhaustCursor")->activeSelf());

    // Exhaust: its spark, the menus leave, and the workshop ends 4 + 1 s later.
    Hold(ItemOf("Conveyor/Exhausts/排气管4"), body->Find("Exhaust")->transform()->position());
    // Done by hand instead of with Fit, which would run on through the closing slide and lose the
    // moment of fitting that the times below are measured from.
    ItemOf("Conveyor/Exhausts/排气管4")->OnPress(false);
    RunSeconds(0.5);
    // The target acts on the frame after the 0.5 s snap, so `fitted` is taken right at the fit.
    RunFrames(1);
    const float fitted = Time::realtime();
    EXPECT_EQ(Record().Track_Exhaust, "排气管4");
    EXPECT_EQ(Welds(), 1);
    EXPECT_EQ(body->Find("Exhaust/Spark")->GetComponent<Animator>()->CurrentStateName(), "Exhaust_Spart");
    EXPECT_EQ(conveyor->tools, Tool::Eixt);
    for (const char* t : {"Wheel", "Light", "Exhaust"})
        EXPECT_FALSE(body->Find(t)->GetComponent<Collider2D>()->enabled()) << t << ": every target is done";

    // -1 means the alert hasn't been heard yet; only its first appearance is stored.
    float alertAt = -1;
    // The request is due at 5 s, and the 6 s limit stops the loop if it never comes.
    while (requests.empty() && Time::realtime() < fitted + 6) {
        RunFrames(1);
        if (alertAt < 0 && App::MgrAudio()->m_Audios.count("truck-complete-alert")) alertAt = Time::realtime() - fitted;
    }
    EXPECT_NEAR(alertAt, 4, 0.03f);
    // Must be an ASSERT, since the next lines index requests[0].
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "selectlevels");
    EXPECT_NEAR(requests[0].time - fitted, 5, 0.03f);
    EXPECT_NEAR(world().Find("Conveyor/Exhausts")->transform()->position().x, MenusToolsChange::kExitX, 1e-4f);
    // 0.25 s is still short of the loader's 0.3 s, so the old scene must be the active one.
    RunSeconds(0.25);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "assembly") << "the loader waits its 0.3 s first";
}

// Tries parts of the right and the wrong kind at each stage. A target reacts only from the time
// the stage before it is fitted until its own part is in.
TEST_F(WorkshopTest, OnlyTheTargetOnOfferReacts) {
    LoadWorkshop();
    RunSeconds(2.1);
    // Whether a part of this tag held at this target arms recognition.
    auto arms = [&](const char* tag, const std::string& target) {
        // The probe has a tag, a body and a collider but no drag components, so recognition here
        // depends on the tag and the target alone and nothing can be fitted.
        SceneObject* probe = world().CreateObject("Probe");
        probe->SetTag(tag);
        probe->transform()->SetPosition(world().Find(target)->transform()->position());
        probe->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        probe->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
        RunFrames(3);
        // Read before the probe is destroyed, since its removal may change the flag.
        bool armed = InstallationEvent::_isStartRecognition;
        world().DestroyImmediate(probe);
        RunFrames(2);
        // Cleared by hand so that one probe's result can't show up as the next one's.
        InstallationEvent::_isStartRecognition = false;
        return armed;
    };
    EXPECT_FALSE(arms("Track_Wheel", "BodyTarget")) << "the body target takes bodies only";
    Fit("Conveyor/Bodies/车身2", "BodyTarget");
    EXPECT_TRUE(arms("Track_Wheel", "Body2(Clone)/Wheel")) << "wheels on offer";
    EXPECT_FALSE(arms("Track_Light", "Body2(Clone)/Light"));
    EXPECT_FALSE(arms("Track_Exhaust", "Body2(Clone)/Exhaust"));
    Fit("Conveyor/Wheels/轮胎3", "Body2(Clone)/Wheel");
    EXPECT_FALSE(arms("Track_Wheel", "Body2(Clone)/Wheel")) << "a fitted target never reacts again";
    EXPECT_TRUE(arms("Track_Light", "Body2(Clone)/Light")) << "lights on offer";
    EXPECT_FALSE(arms("Track_Exhaust", "Body2(Clone)/Exhaust"));
    Fit("Conveyor/Lights/灯1", "Body2(Clone)/Light");
    EXPECT_FALSE(arms("Track_Light", "Body2(Clone)/Light"));
    EXPECT_TRUE(arms("Track_Exhaust", "Body2(Clone)/Exhaust")) << "the exhaust on offer";
    EXPECT_EQ(Record().Track_Light, "灯1");
}

// --- the menus ---------------------------------------------------------------------------------

TEST_F(WorkshopTest, SlidesKeepTheirTimesSoundsAndPlaces) {
    LoadWorkshop();
    SceneObject* belt = world().Find("Conveyor/Belt");
    SceneObject* bodies = world().Find("Conveyor/Bodies");
    struct Case {
        Tool tool;
        float time, clipStart;
    };
    for (const Case& c :
         {Case{Tool::TrackBody, 2, 1.8f}, Case{Tool::TrackWheels, 3.5f, 0}, Case{Tool::TrackLights, 3.5f, 0},
          Case{Tool::TrackExhaust, 3, 0.5f}, Case{Tool::Eixt, 3, 0.5f}}) {
        // The sound starts later in the clip for the shorter slides: 1.8 s in for the 2 s slide,
        // 0.5 s in for the 3 s ones, and at 0 for the 3.5 s ones.
        EXPECT_FLOAT_EQ(MenusToolsChange::SlideTime(c.tool), c.time) << static_cast<int>(c.tool);
        EXPECT_FLOAT_EQ(MenusToolsChange::ClipStart(c.tool), c.clipStart) << static_cast<int>(c.tool);
    }
    // The first slide ran on the first frame: the sound starts 1.8 s into the clip.
    AudioSource* sound = nullptr;
    for (auto* s : world().FindObjectsOfType<AudioSource>())
        if (s->gameObject()->name() == "Audio:factory_conveyor1") sound = s;
    ASSERT_TRUE(sound);
    // LoadWorkshop has already run one frame, so the sound stands at about 1.817 s.
    EXPECT_NEAR(sound->time(), 1.8f + 1 / 60.0f, 0.02f);
    EXPECT_TRUE(conveyor->isMoving);
    EXPECT_FALSE(bodies->GetComponent<Collider2D>()->enabled()) << "no touches while sliding";
    // The step between one strip and the next, equal to the spacing in the scene.
    EXPECT_FLOAT_EQ(conveyor->F_Wheels, 12);
    // With the frame from loading this is about 1.92 s, just short of the 2 s slide; the next 0.15
    // s takes it past the end.
    RunSeconds(1.9);
    EXPECT_TRUE(conveyor->isMoving);
    RunSeconds(0.15);
    EXPECT_FALSE(conveyor->isMoving);
    EXPECT_EQ(bodies->transform()->position(), (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(belt->transform()->position().x, 2 - 10) << "the belt moved with the strip";
    // The belt is now a child of the strip, so moving the strip by hand below carries the belt
    // along.
    EXPECT_EQ(belt->transform()->parent(), bodies->transform());
    EXPECT_TRUE(bodies->GetComponent<Collider2D>()->enabled());

    // A step slide from a strip scrolled to x = -1: the new one comes in from -1 + 12.
    bodies->transform()->SetPosition({-1, 0, 0});
    // The tool has to be chosen before isMove asks for the slide, as it decides which strip comes
    // in.
    conveyor->tools = Tool::TrackWheels;
    conveyor->isMove = true;
    RunFrames(1);
    SceneObject* wheels = world().Find("Conveyor/Wheels");
    ASSERT_TRUE(wheels);
    // One frame of the slide has already run, so the strip is a little short of 11; the tolerance
    // allows for that.
    EXPECT_NEAR(wheels->transform()->position().x, 11, 0.1f);
    RunSeconds(3.55);
    EXPECT_EQ(wheels->transform()->position(), (Vec3{0, 0, 0}));
    // _TempGo is the strip that leaves. It moves by the same 11 units as the one coming in, from
    // -1 to -12, and is hidden when the slide ends.
    EXPECT_EQ(conveyor->_TempGo->transform()->position(), (Vec3{-1 - 11, 0, 0}));
    EXPECT_FALSE(conveyor->_TempGo->activeSelf());
    // The belt goes from 2 to -8 with the first slide, to -9 when the strip is set to -1, and to
    // -20 with the second slide.
    EXPECT_FLOAT_EQ(belt->transform()->position().x, 2 - 10 - 1 - 11) << "the belt shifts by as much as the strips";
}

TEST_F(WorkshopTest, PressedItemGrowsAndAReturnedItemIsPressableOnlyBackInPlace) {
    LoadWorkshop();
    RunSeconds(2.1);
    MenusDragStateEvent* part = ItemOf("Conveyor/Bodies/车身2");
    MenusDragStateEvent* other = ItemOf("Conveyor/Bodies/车身X");
    part->transform()->SetLocalScale({0.5f, 0.5f, 1});
    // Set together with the scale so that growth is reckoned from 0.5. Held, the part must reach
    // 0.5 x 1.3 = 0.65.
    part->_StartSize = {0.5f, 0.5f, 1};
    auto* renderer = part->gameObject()->GetComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->sortingOrder, 10);

    part->OnPress(true);
    // From 10 at rest to 100 while held, so the part is drawn in front of the others.
    EXPECT_EQ(renderer->sortingOrder, 100);
    EXPECT_TRUE(IsDrag::IsDraging);
    RunSeconds(0.35);
    EXPECT_NEAR(part->transform()->localScale().x, 0.65f, 1e-5f) << "1.3 times its start size";
    EXPECT_FALSE(other->gameObject()->GetComponent<Collider2D>()->enabled()) << "one part at a time";
    EXPECT_TRUE(part->gameObject()->GetComponent<Collider2D>()->enabled());

    // About 4 units from the body target and outside its trigger, so the release sends the part
    // back.
    part->transform()->SetPosition({4, 2, 0});
    RunFrames(2);
    part->OnPress(false);
    RunSeconds(0.25);
    EXPECT_EQ(part->state, ItemState::DragEnd) << "still on its way back";
    RunSeconds(0.3);
    EXPECT_EQ(part->state, ItemState::Defult);
    // Compared in the strip's own space: the part returns to its place in the strip.
    EXPECT_EQ(part->transform()->localPosition(), (Vec3{-3, -2.5f, 0}));
    EXPECT_TRUE(other->gameObject()->GetComponent<Collider2D>()->enabled());

    // The snap ends at scale 1 whatever the start size.
    Hold(part, {0.5f, 1.5f, 0});
    part->OnPress(false);
    // Looks just before the 0.5 s snap ends, because the part is switched off once it is fitted. A
    // snap back to the start size would leave the scale near 0.5, well outside the tolerance.
    RunSeconds(0.45);
    EXPECT_NEAR(part->transform()->localScale().x, 1, 0.15f);
    EXPECT_EQ(world().Find("Conveyor/Bodies/车身2")->GetComponent<MenusDragStateEvent>()->state,
              ItemState::Installation);
}

TEST_F(WorkshopTest, StripsScrollOnlyWhenTheyReachPastTheScreenAndSpringBack) {
    LoadWorkshop();
    // Makes a strip at the origin whose two children mark its ends.
    auto makeStrip = [&](const char* name, float left, float right) {
        SceneObject* s = world().CreateObject(name);
        world().CreateObject("L", s)->transform()->SetPosition({left, 0, 0});
        world().CreateObject("R", s)->transform()->SetPosition({right, 0, 0});
        auto* d = s->AddComponent<DragMenus>();
        d->G_Left = s->Find("L");
        d->G_Right = s->Find("R");
        return d;
    };
    // L - R comes to 6 - 5 = 1 here and to 6 - 10 = -4 for the wide strip. A negative value is
    // both the sign that a strip may scroll and its leftmost resting place.
    DragMenus* fits = makeStrip("Fits", -6, 5);  // L - R = 1 > 0
    DragMenus* wide = makeStrip("Wide", -6, 10);  // rests between -4 and 0
    // L and R are worked out once the component runs, so a frame has to pass before any drag.
    RunFrames(1);
    EXPECT_FLOAT_EQ(wide->L - wide->R, -4);
    fits->OnDrag({-100, 0});
    EXPECT_FLOAT_EQ(fits->transform()->position().x, 0) << "a strip that fits never scrolls";

    wide->OnDrag({-100, 40});
    EXPECT_NEAR(wide->transform()->position().x, -1.6f, 1e-5f) << "0.016 units a pixel, x only";
    EXPECT_FLOAT_EQ(wide->transform()->position().y, 0);
    // Each call is worth 1.6 units, so the strip passes -3.2 and -4.8. That is not yet beyond -5,
    // so one more call takes it to -6.4, and the rest do nothing.
    for (int i = 0; i < 10; ++i) wide->OnDrag({-100, 0});
    const float pulled = wide->transform()->position().x;
    EXPECT_LT(pulled, -5);
    EXPECT_GT(pulled, -5 - 1.6f - 1e-4f) << "no drag once it is past one unit beyond its end";
    wide->OnPress(false);
    RunSeconds(0.55);
    EXPECT_FLOAT_EQ(wide->transform()->position().x, -4) << "springs back to L - R";
    // From -4, four pulls of 1.6 can bring the strip to 2.4 at most, past its other end at 0.
    for (int i = 0; i < 4; ++i) wide->OnDrag({100, 0});
    EXPECT_GT(wide->transform()->position().x, 0);
    wide->OnPress(false);
    RunSeconds(0.55);
    EXPECT_FLOAT_EQ(wide->transform()->position().x, 0);
}

TEST_F(WorkshopTest, BeltIsLaidFromItsOriginInEqualSegments) {
    WriteContent("Resources/Prefabs/Segment.template.json", R"({"name": "Segment"})");
    // The belt object stands at (1, 1), which shows that the segments are placed in world space,
    // whatever the position of their parent.
    WriteContent("scenes/belt.scene.json", R"({"objects": [{"name": "Belt", "position": [1, 1],
        "components": [{"type": "InitConveyor", "F_OriginPosX": -7, "count": 4, "G_ConveyorPrefabs": {"template": "Prefabs/Segment"}}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("belt"));
    SceneObject* belt = world().Find("Belt");
    // Checked first, because the loop asks for children 0 to 3.
    ASSERT_EQ(belt->childCount(), 4u);
    // Segments are 3.5 units apart, so the four stand at x = -7, -3.5, 0 and 3.5, all at the same
    // height and depth.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(belt->GetChild(i)->transform()->position(), (Vec3{-7 + 3.5f * i, -4.81f, 1.5f})) << i;
}

// --- mended faults -----------------------------------------------------------------------------

TEST_F(WorkshopTest, AHandShakeLeftOverFromAnEarlierVisitIsResetWhenTheWorkshopStarts) {
    // The last visit ended with a part just released: its clearing calls died with the scene.
    IsDrag::IsDraging = true;
    // These members are static, so they keep their values from one scene to the next. They are set
    // before the load so that only the start of the workshop can reset them.
    InstallationEvent::_isStartRecognition = true;
    InstallationEvent::_Dis = 0.5f;
    InstallationEvent::_isInstance = true;
    LoadWorkshop();
    RunSeconds(2.1);
    EXPECT_FALSE(IsDrag::IsDraging);
    EXPECT_FALSE(InstallationEvent::_isStartRecognition);
    EXPECT_FLOAT_EQ(InstallationEvent::_Dis, 0);
    EXPECT_EQ(InstallationEvent::_TargetPos, (Vec3{0, 0, 0}));
    // While a part counts as dragged the other parts' colliders are off, so a leftover IsDraging
    // would leave nothing to pick up.
    EXPECT_TRUE(ItemOf("Conveyor/Bodies/车身2")->gameObject()->GetComponent<Collider2D>()->enabled());
    EXPECT_TRUE(ItemOf("Conveyor/Bodies/车身X")->gameObject()->GetComponent<Collider2D>()->enabled());
    // A complete fit shows that the reset values also work, not just that they read as zero.
    Fit("Conveyor/Bodies/车身2", "BodyTarget");
    EXPECT_EQ(Record().Track_Body, "车身2");
}

// Recognition belongs to the one part that started it, so an exit counts only when that part has
// really left.
TEST_F(WorkshopTest, OnlyTheRecordedPartLeavingEndsRecognition) {
    LoadWorkshop();
    RunSeconds(2.1);
    MenusDragStateEvent* part = ItemOf("Conveyor/Bodies/车身2");
    Hold(part, {0.5f, 1.5f, 0});
    ASSERT_TRUE(InstallationEvent::_isStartRecognition);

    // Something else passes through the trigger.
    SceneObject* stone = world().CreateObject("Stone");
    // Inside the trigger, on the other side of the centre from the held part. The stone has no
    // part tag, so it can't start recognition itself.
    stone->transform()->SetPosition({-0.5f, 1.5f, 0});
    stone->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    stone->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    RunFrames(3);
    stone->transform()->SetPosition({-6, -3, 0});
    RunFrames(3);
    EXPECT_TRUE(InstallationEvent::_isStartRecognition) << "another collider left";

    // The target's trigger is switched off and on again (its overlaps end with exits).
    auto* trigger = world().Find("BodyTarget")->GetComponent<Collider2D>();
    // The part stays where it is, inside the trigger's area, so the exit this causes doesn't mean
    // that the part has left.
    trigger->SetEnabled(false);
    RunFrames(2);
    EXPECT_TRUE(InstallationEvent::_isStartRecognition) << "the trigger was switched off";
    // Switched on again so that the trigger meets the part once more and can notice when it moves
    // away.
    trigger->SetEnabled(true);
    RunFrames(2);

    part->transform()->SetPosition({5, -1, 0});
    RunFrames(3);
    EXPECT_FALSE(InstallationEvent::_isStartRecognition) << "the recorded part left";
}

// Goes through Input instead of calling OnPress, because the point is how two touches that arrive
// in the same frame are dealt with.
TEST_F(WorkshopTest, TwoFingersInOneFrameTakeOnlyOnePart) {
    LoadWorkshop();
    RunSeconds(2.1);
    MenusDragStateEvent* first = ItemOf("Conveyor/Bodies/车身2");
    MenusDragStateEvent* second = ItemOf("Conveyor/Bodies/车身X");
    const Vec3 firstStart = first->transform()->position();
    const Vec3 secondStart = second->transform()->position();
    Input::TouchDown(0, Pixel(firstStart));
    Input::TouchDown(1, Pixel(secondStart));
    RunFrames(1);
    EXPECT_EQ(first->state, ItemState::Animtion);
    EXPECT_EQ(second->state, ItemState::Defult) << "the second press is ignored";
    for (int i = 1; i <= 10; ++i) {
        // Both fingers move 20 pixels up per frame, 2 units over ten frames, and 1 unit towards
        // each other.
        Input::TouchMove(0, Pixel(firstStart) + Vec2{10.0f * i, 20.0f * i});
        Input::TouchMove(1, Pixel(secondStart) + Vec2{-10.0f * i, 20.0f * i});
        RunFrames(1);
    }
    EXPECT_EQ(second->transform()->position(), secondStart) << "the second finger moves nothing";
    // The finger has risen 2 units; asking for more than 1 leaves room for the drag to lag behind
    // it.
    EXPECT_GT(first->transform()->position().y, firstStart.y + 1) << "the first finger drags its part";
    // Lifting the finger whose press was ignored must not end the drag of the other one.
    Input::TouchUp(1, Pixel(secondStart));
    RunFrames(1);
    EXPECT_TRUE(IsDrag::IsDraging) << "the held part is still held";
    // The first part is released about 2.8 units from the body target, so it goes back and isn't
    // fitted.
    Input::TouchUp(0, Pixel(first->transform()->position()));
    RunSeconds(0.6);
    EXPECT_FALSE(IsDrag::IsDraging);
    EXPECT_EQ(first->state, ItemState::Defult);
    EXPECT_EQ(second->state, ItemState::Defult);
}

// --- level selection ---------------------------------------------------------------------------

class SelectLevelsTest : public WorkshopTest {
protected:
    // Both buttons list both names in _LevelCollider2d, so a press on either one can switch off
    // the colliders of the two. The target scenes are empty ones, there only to be loaded.
    void LoadButtons() {
        WriteScene("foodloading");
        WriteScene("toyloading");
        const char* all = R"("_LevelCollider2d": ["foodloading", "toyloading"])";
        WriteContent("scenes/levels.scene.json",
                     std::string("{\"objects\": [") + kCamera + R"(,
            {"name": "foodloading", "position": [-3, 0], "components": [{"type": "BoxCollider2D", "size": [2, 2]},
                {"type": "SelectLevelsEvent", )" +
                         all + R"(}]},
            {"name": "toyloading", "position": [3, 0], "components": [{"type": "BoxCollider2D", "size": [2, 2]},
                {"type": "SelectLevelsEvent", )" +
                         all + "}]}]}");
        ASSERT_TRUE(SceneManager::LoadSceneNow("levels"));
        RunFrames(1);
    }
    // Takes two frames, one for the press and one for the release, so two taps in a row start two
    // frames apart.
    void Tap(Vec3 world) {
        Input::TouchDown(0, Pixel(world));
        RunFrames(1);
        Input::TouchUp(0, Pixel(world));
        RunFrames(1);
    }
};

TEST_F(SelectLevelsTest, FirstOfTwoQuickPressesIsTakenAndAsksForItsSceneAfterASqueeze) {
    LoadButtons();
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("stage_guilty_pleasure_loop"));
    // The press is handled in the next frame, inside Tap, so its time is one frame from now.
    const float pressed = Time::realtime() + 1 / 60.0f;
    Tap({-3, 0, 0});
    // Two frames after the first press the colliders are already off, so this tap finds nothing to
    // hit.
    Tap({3, 0, 0});
    EXPECT_TRUE(App::MgrAudio()->m_Audios.count("stage_select"));
    for (const char* b : {"foodloading", "toyloading"})
        EXPECT_FALSE(world().Find(b)->GetComponent<Collider2D>()->enabled()) << b;
    SceneObject* food = world().Find("foodloading");
    RunSeconds(0.12);
    EXPECT_LT(food->transform()->localScale().x, 0.95f) << "squeezed towards 0.9";
    while (requests.empty() && Time::realtime() < pressed + 1) RunFrames(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "foodloading");
    // The squeeze and its return take 0.45 s from the press, and only then is the scene asked for.
    EXPECT_NEAR(requests[0].time - pressed, 0.45f, 0.03f);
    EXPECT_FLOAT_EQ(food->transform()->localScale().x, 1);
    // Long enough for the loader's wait and the change of scene to finish.
    RunSeconds(2.5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "foodloading");
}

TEST_F(SelectLevelsTest, ButtonsComeBackWhenTheLoaderRefuses) {
    LoadButtons();
    // Set by hand to make the loader refuse; no real change is running.
    App::MgrLevel()->m_Loading = true;  // a change already under way
    Tap({3, 0, 0});
    // Past the 0.45 s at which the request would be made, so the refusal has already happened.
    RunSeconds(0.5);
    EXPECT_TRUE(requests.empty());
    for (const char* b : {"foodloading", "toyloading"})
        EXPECT_TRUE(world().Find(b)->GetComponent<Collider2D>()->enabled()) << b << ": a way on is left";
    // The same button is tapped again to show that it works after a refusal, beyond just having
    // its collider on.
    App::MgrLevel()->m_Loading = false;
    Tap({3, 0, 0});
    RunSeconds(0.5);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "toyloading");
}

// --- the runner's --truck option -----------------------------------------------------------------

TEST(TruckOption, TakesFourNamesAsWrittenAndRefusesOtherCounts) {
    // `want` is read only when `ok` is true, so the refused cases leave it empty.
    struct Case {
        const char* text;
        bool ok;
        TrackSaveInfo want;
    };
    // The number of commas decides: three make four fields, and empty fields count, so "车身2,,," is
    // accepted while three or five names are refused. The names themselves aren't checked, as
    // "车身9" and "x" pass.
    const Case cases[] = {
        {"车身3,轮胎2,灯4,排气管5", true, {"车身3", "轮胎2", "灯4", "排气管5"}},
        {"车身2,,,", true, {"车身2", "", "", ""}},
        {"车身9,x,灯7,", true, {"车身9", "x", "灯7", ""}},
        {"车身3,轮胎2,灯4", false, {}},
        {"车身3,轮胎2,灯4,排气管5,灯1", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // Filled with "old" so that both an untouched record and a field overwritten with an empty
        // name can be told apart.
        TrackSaveInfo got{"old", "old", "old", "old"};
        std::string error;
        ASSERT_EQ(ParseTruckOption(c.text, got, error), c.ok) << c.text;
        if (!c.ok) {
            // The message must show the expected form, so that whoever typed the option can see
            // the order of the names.
            EXPECT_NE(error.find("BODY,WHEEL,LIGHT,EXHAUST"), std::string::npos) << c.text;
            EXPECT_EQ(got.Track_Body, "old") << "a refused value leaves the record alone";
            continue;
        }
        EXPECT_EQ(got.Track_Body, c.want.Track_Body) << c.text;
        EXPECT_EQ(got.Track_Wheel, c.want.Track_Wheel) << c.text;
        EXPECT_EQ(got.Track_Light, c.want.Track_Light) << c.text;
        EXPECT_EQ(got.Track_Exhaust, c.want.Track_Exhaust) << c.text;
    }
}

}  // namespace
}  // namespace lh::test
