// The driving tests' fixture: the game fixture plus the clips the truck plays, a small
// driver and lights controller, smoke and truck templates shaped like the level's (without
// art), and helpers that make a truck or run a level's set-up.
#pragma once

#include <string>
#include <vector>

#include "anim/Animator.h"
#include "core/Random.h"
#include "core/World.h"
#include "game/driving/InitTruck.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "physics/BoxCollider2D.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"
#include "support/GameFixture.h"

namespace lh::test::driving {

using namespace lh::game;
using TS = Truck::TruckState;
using CS = Truck::ControllerState;
using PS = Truck::PlayerState;

inline constexpr float kW = 1280, kH = 720;  // the fixture's screen

// One state per pose; the one-shots return to the rest state "Defult".
inline const char* kDriverController = R"({"defaultState": "Defult", "states": [
    {"name": "Defult", "clip": {"length": 1, "loop": true}},
    {"name": "Player_Idle", "next": "Defult", "clip": {"length": 0.5}},
    {"name": "Player_Sleep", "next": "Defult", "clip": {"length": 0.5}},
    {"name": "Player_Happy01", "next": "Defult", "clip": {"length": 0.5}},
    {"name": "Player_Happy02", "next": "Defult", "clip": {"length": 0.5}},
    {"name": "Player_Sad", "next": "Defult", "clip": {"length": 0.5}},
    {"name": "Player_Angry", "next": "Defult", "clip": {"length": 0.5}},
    {"name": "Player_Nervous01", "next": "Defult", "clip": {"length": 0.5}},
    {"name": "Player_Nervous02", "next": "Defult", "clip": {"length": 0.5}},
    {"name": "Player_Driving", "next": "Defult", "clip": {"length": 0.5}}]})";

// A truck as the level templates build it, without art: no joints, and weightless wheels
// so that nothing moves but what the controller writes.
inline std::string TruckTemplate(const std::string& name) {
    // References to parts are paths that start at the template's own name, so r prefixes each of
    // them: for "TruckA" the trailer is "TruckA/Body/Trailer". Renaming or moving a child in the
    // tree below means changing its path here as well.
    std::string r = name + "/";
    return R"({"name": ")" + name + R"(", "tag": "Truck", "components": [{"type": "Truck",
        "_TruckBody": ")" +
        r + R"(Body", "_Trailer": ")" + r + R"(Body/Trailer", "_Joint": ")" + r + R"(Joint",
        "_Dust": ")" +
        r + R"(Body/Dust", "_Lights": ")" + r + R"(Body/Lights", "_Exhaust": ")" + r + R"(Body/Exhaust",
        "_LeftLoadingPoint": ")" +
        r + R"(Body/Trailer/Left", "_CenterLoadingPoint": ")" + r + R"(Body/Trailer/Center",
        "_RightLoadingPoint": ")" +
        r + R"(Body/Trailer/Right", "_PlayerAnimator": ")" + r + R"(Body/Driver",
        "_Wheels": [")" +
        r + R"(轮胎_L", ")" + r + R"(轮胎_R"],
        "_Smokes": [{"template": "Prefabs/SmokeA"}, {"template": "Prefabs/SmokeB"}, {"template": "Prefabs/SmokeA"},
                    {"template": "Prefabs/SmokeA"}, {"template": "Prefabs/SmokeA"}]}],
      "children": [
        {"name": "Body", "tag": "Track_Body", "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 40, "gravityScale": 0},
            {"type": "BoxCollider2D", "size": [1.5, 1.4], "offset": [1.1, 0.2]}],
         "children": [
            {"name": "Trailer", "tag": "Trailer", "components": [{"type": "BoxCollider2D", "size": [2.2, 0.5], "offset": [-0.75, -0.25]}],
             "children": [{"name": "Left"}, {"name": "Center"}, {"name": "Right"}]},
            {"name": "Driver", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/test_driver"}]},
            {"name": "Lights", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/test_lights"}]},
            {"name": "Exhaust", "components": [{"type": "SpriteRenderer"}]},
            {"name": "Dust", "active": false}]},
        {"name": "Joint", "components": [{"type": "Rigidbody2D", "mass": 10, "gravityScale": 0}]},
        {"name": "轮胎_L", "position": [-1, -1], "components": [
            {"type": "Rigidbody2D", "mass": 5, "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.44}]},
        {"name": "轮胎_R", "position": [1.1, -1], "components": [
            {"type": "Rigidbody2D", "mass": 5, "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.44}]}]})";
}

// Builds a root without components that holds the given number of children, named S0, S1 and so
// on. Each child has a particle system with emission switched off beside a sprite renderer. A
// count of zero leaves an empty list, which is still valid JSON.
inline std::string SmokeTemplate(const std::string& name, int children) {
    std::string list;
    // The comma goes before each child but the first, so the list never ends in one.
    for (int i = 0; i < children; ++i)
        list += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
            R"(", "components": [{"type": "ParticleSystem", "emission": false}, {"type": "SpriteRenderer"}]})";
    return R"({"name": ")" + name + R"(", "children": [)" + list + "]}";
}

// SetUp writes every asset the truck needs as small files, and a test then takes one of two ways
// in: MakeTruck for a truck alone in the world, or SetUpLevel for a scene whose InitTruck is given
// the trucks to choose from. The remaining helpers feed a truck's callbacks directly or read back
// what it did.
class DrivingTest : public GameFixture {
protected:
    // The base set-up has to come first, because the clips, controllers and templates below are
    // written into the content it prepares.
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* clip :
             {"engine_start", "engine_loop_low", "digger_brakes", "engine_stop", "a01", "a02", "coin_magic",
              "end_cheers", "heheng_2", "game_guilty_pleasure_loop", "car_tire", "truck_down", "top_horn1"})
            WriteClip(clip, 0.5);
        // At 4 seconds this clip lasts eight times as long as the half-second ones above.
        WriteClip("snoring_kids_loop", 4);
        // Writes m_aha_1 to m_aha_8 and m_disapoint_1 to m_disapoint_8.
        for (int i = 1; i <= 8; ++i) {
            WriteClip("m_aha_" + std::to_string(i), 0.3);
            WriteClip("m_disapoint_" + std::to_string(i), 0.3);
        }
        WriteContent("anim/test_driver.controller.json", kDriverController);
        // The state list is left open here, gets Light01 to Light05 from the loop, and is closed
        // by the "]}" added when it is written. Unlike the driver's one-shots, these states name
        // no next state.
        std::string lights = R"({"defaultState": "Defult", "states": [{"name": "Defult", "clip": {"length": 1}})";
        for (int i = 1; i <= 5; ++i)
            lights += R"(, {"name": "Light0)" + std::to_string(i) + R"(", "clip": {"length": 1}})";
        WriteContent("anim/test_lights.controller.json", lights + "]}");
        WriteContent("Resources/Prefabs/SmokeA.template.json", SmokeTemplate("SmokeA", 1));
        // SmokeB has three children where SmokeA has one. The truck template lists it at index 1
        // of its five smokes, so that entry alone has a different child count.
        WriteContent("Resources/Prefabs/SmokeB.template.json", SmokeTemplate("SmokeB", 3));
        // The two trucks differ in nothing but their name and the paths built from it.
        WriteContent("Resources/Prefabs/TruckA.template.json", TruckTemplate("TruckA"));
        WriteContent("Resources/Prefabs/TruckB.template.json", TruckTemplate("TruckB"));
        for (const char* part : {"排气管1", "轮胎1"})
            WriteContent(std::string("Resources/Prefabs/") + part + ".template.json",
                         std::string(R"({"name": ")") + part + R"(", "components": [{"type": "SpriteRenderer"}]})");
        // Seeding last makes each test start from the same random sequence, however many numbers
        // the set-up above has drawn.
        Random::Seed(7);
    }

    // A bare truck under player control, started.
    Truck* MakeTruck() {
        // "Prefabs/TruckA" names the file that SetUp wrote as
        // Resources/Prefabs/TruckA.template.json.
        SceneObject* t = world().Instantiate(Templates::Get("Prefabs/TruckA").Root());
        Truck* truck = t->GetComponent<Truck>();
        // Set before the first frame runs, so that whatever the truck does on that frame already
        // sees player control.
        truck->_ControllerState = CS::PlayerController;
        RunFrames(1);
        return truck;
    }
    // The level's set-up on a holder with the given saved parts.
    InitTruck* SetUpLevel(TrackSaveInfo parts, InitTruck::Model model = InitTruck::Model::Experience) {
        // The parts go into the shared game data before the scene loads, so they are in place for
        // anything InitTruck reads during the load.
        App::MgrData()->_TrackInfo = parts;
        std::string templates;
        // Six entries, of which index 1 alone is TruckB, so a test can tell by name whether that
        // index was picked.
        for (const char* t : {"TruckA", "TruckB", "TruckA", "TruckA", "TruckA", "TruckA"})
            templates += std::string(templates.empty() ? "" : ",") + R"({"template": "Prefabs/)" + t + R"("})";
        // The model is written as the enum's number, and the holder is the scene's single root
        // object.
        std::string holder = std::string(R"({"name": "Holder", "components": [{"type": "InitTruck", "_model": )") +
            std::to_string(static_cast<int>(model)) + R"(, "G_Truck": [)" + templates + "]}]}";
        WriteScene("level", holder);
        EXPECT_TRUE(SceneManager::LoadSceneNow("level"));
        // No frame is run after the load, unlike in MakeTruck; a test that needs one calls
        // RunFrames itself.
        return world().Find("Holder")->GetComponent<InitTruck>();
    }
    // Calls the truck's handler directly, without going through input. Only x varies; y stays at
    // half the screen height, 360. The truck member must be set first.
    void FingerDown(float x) { truck->OnFingerDown(FingerEvent{0, {x, kH / 2}}); }
    // A trigger far from everything, for handing to a behaviour's callbacks.
    SceneObject* Collider(const std::string& name, const std::string& tag = "Untagged") {
        SceneObject* o = world().CreateObject(name);
        o->SetTag(tag);
        // Each call moves 10 units further right (500, 510, 520 and so on), so the triggers of one
        // test do not share a position.
        o->transform()->SetPosition({500.0f + 10.0f * m_Colliders++, 500, 0});
        o->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
        return o;
    }
    static Collider2D* Of(SceneObject* o) { return o->GetComponent<Collider2D>(); }
    // Tells that the clip's name is a key in the audio manager's table, not that it is sounding
    // now. Using count leaves the table unchanged.
    bool Remembered(const std::string& clip) { return App::MgrAudio()->m_Audios.count(clip) > 0; }
    // Gives the state on layer 0, such as "Player_Sad" during that one-shot and "Defult" once it
    // has run out.
    std::string DriverState() { return truck->_PlayerAnimator->CurrentStateName(0); }

    // Neither MakeTruck nor SetUpLevel fills this in: a test stores its truck here before it calls
    // FingerDown or DriverState.
    Truck* truck = nullptr;
    int m_Colliders = 0;
};

}  // namespace lh::test::driving
