// The goods tests' fixture: a loading bay without art. A camera with the GUI input
// handler (100 pixels per unit on the 1280 x 720 screen, the origin at the centre), a
// truck whose bed has three slots at x -1, 0 and 1 carrying all three slot behaviours,
// the trigger over the truck, a conveyor, the storage objects, and goods templates of
// each kind ("Prefabs/T" + tag).
#pragma once

#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/MgrData.h"
#include "game/goods/FoodEvent.h"
#include "game/goods/FruitEvent.h"
#include "game/goods/LoadingFoodsEvent.h"
#include "game/goods/LoadingFruitEvent.h"
#include "game/goods/LoadingToyEvent.h"
#include "game/goods/ToyEvent.h"
#include "input/Input.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"
#include "support/GameFixture.h"

namespace lh::test::goods {

using namespace lh::game;
using GS = GoodsItem::GoodsState;

enum class Kind { Food, Fruit, Toy };

// The order of these three tables matters: Slot pairs each tag by position with an index list such
// as {0, 1, 3}. A tag added here needs an index there too, or the lookup runs past the end of that
// list.
inline const std::vector<std::string> kFoods{"Cake", "Chocolate", "Donuts"};
inline const std::vector<std::string> kFruits{"Apple", "Banana"};
inline const std::vector<std::string> kToys{"Helmet", "Bicycle"};

// A good's template: kinematic until it drops, one box collider, a picture child.
inline std::string GoodTemplate(Kind kind, const std::string& tag, const std::string& extra = "") {
    // Paths inside the template start at the good itself, so "Cake" refers to its picture as
    // "Cake/Pic".
    std::string r = tag + "/";
    std::string type = kind == Kind::Food ? "FoodEvent" : kind == Kind::Fruit ? "FruitEvent" : "ToyEvent";
    // Toys leave the collider field out altogether; food and fruit name their own object as the
    // single entry. The value starts with a comma because it is pasted after "_ChildGo", and extra
    // has to do the same.
    std::string colliders = kind == Kind::Toy ? "" : R"(, "_Collider2d": [")" + tag + R"("])";
    return R"({"name": ")" + tag + R"(", "tag": ")" + tag + R"(", "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 1},
        {"type": "BoxCollider2D", "size": [0.6, 0.6]},
        {"type": "SpriteRenderer"}, {"type": "DragObject"},
        {"type": ")" +
        type + R"(", "_Sprite": ")" + tag + R"(", "_Child": ")" + r + R"(Pic", "_ChildGo": ")" + r + R"(Pic")" +
        colliders + extra + R"(}],
      "children": [{"name": "Pic", "components": [{"type": "SpriteRenderer"}]}]})";
}

// One slot with its point and a display object per good of the test tables, at the
// kind-table index of each (the other entries stay empty).
inline std::string Slot(const std::string& name, const std::string& point, int index, float x) {
    // The behaviours refer to their display objects by full path from the truck, for example
    // "Truck/Bed/Left/Cake", so this prefix must match the object names that LoadBay writes.
    std::string path = "Truck/Bed/" + name + "/";
    // Builds a sparse JSON array of length entries, with each tag's path at its index and null
    // elsewhere. For the foods, {0, 1, 3} and length 4 give Cake, Chocolate, null, Donuts. Every
    // index must be below length.
    auto displays = [&](const std::vector<std::string>& tags, const std::vector<int>& at, int length) {
        std::vector<std::string> entries(length, "null");
        for (size_t i = 0; i < tags.size(); ++i) entries[at[i]] = "\"" + path + tags[i] + "\"";
        std::string s;
        for (auto& e : entries) s += (s.empty() ? "" : ",") + e;
        return "[" + s + "]";
    };
    // Unlike displays, this list is packed without gaps, so the same good can have different
    // positions in the two: Donuts is entry 2 here but entry 3 among the food displays.
    auto templates = [](const std::vector<std::string>& tags) {
        std::string s;
        for (auto& t : tags) s += std::string(s.empty() ? "" : ",") + R"({"template": "Prefabs/T)" + t + R"("})";
        return "[" + s + "]";
    };
    // The point comes first so that every display object after it can be added with a leading
    // comma. The displays start inactive, and each carries its tag as both name and tag, which
    // lets Display find it by name.
    std::string children = R"({"name": ")" + point + R"(", "position": [0, 0.3]})";
    for (auto* list : {&kFoods, &kFruits, &kToys})
        for (auto& t : *list)
            children += R"(, {"name": ")" + t + R"(", "tag": ")" + t + R"(", "active": false, "components": [
                {"type": "Rigidbody2D", "mass": 0.2}, {"type": "WheelJoint2D", "connectToParentBody": true},
                {"type": "SpriteRenderer"}]})";
    // All three behaviours of a slot share these fields, so they agree on the slot's index
    // whichever kind is being loaded.
    std::string slotFields = R"("_LoadingPoint": )" + std::to_string(index) + R"(, "_Down": [0, -0.2])";
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0], "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [0.8, 0.8], "offset": [0, 0.4]},
        {"type": "LoadingFoodsEvent", )" +
        slotFields + R"(, "_FoodsPrefabs": )" + displays(kFoods, {0, 1, 3}, 4) + R"(, "_Objes": )" + templates(kFoods) +
        R"(},
        {"type": "LoadingFruitEvent", )" +
        slotFields + R"(, "_FruitsPrefabs": )" + displays(kFruits, {0, 1}, 2) + R"(, "_Props": )" + templates(kFruits) +
        R"(},
        {"type": "LoadingToyEvent", )" +
        slotFields + R"(, "_ToysPrefabs": )" + displays(kToys, {0, 5}, 6) + R"(, "_Props": )" + templates(kToys) +
        R"(}],
      "children": [)" +
        children + "]}";
}

class GoodsTest : public GameFixture {
protected:
    // The base SetUp has to come first because it resets the game state and prepares the content
    // folder these files go into. Clips and templates are written before any bay is loaded, so a
    // test can call LoadBay or Place straight away.
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* clip : {"gem_incar", "touch_gem", "pop_up", "cartoon_squash_hit", "collision_1", "collision_2",
                                 "collision_3", "play_press"})
            WriteClip(clip, 0.2);
        for (int i = 1; i <= 8; ++i) {
            WriteClip("m_aha_" + std::to_string(i), 0.2);
            WriteClip("m_disapoint_" + std::to_string(i), 0.2);
        }
        for (auto& t : kFoods) WriteContent("Resources/Prefabs/T" + t + ".template.json", GoodTemplate(Kind::Food, t));
        for (auto& t : kFruits)
            WriteContent("Resources/Prefabs/T" + t + ".template.json", GoodTemplate(Kind::Fruit, t));
        for (auto& t : kToys) WriteContent("Resources/Prefabs/T" + t + ".template.json", GoodTemplate(Kind::Toy, t));
        // A fixed seed makes the engine's random choices repeat from run to run.
        Random::Seed(11);
    }

    // The bay of one kind's loading scene, with extra objects appended.
    void LoadBay(Kind kind, const std::string& extra = "") {
        // Just the storage object differs between kinds; the truck, its slots and their three
        // behaviours are the same in every bay.
        std::string storage = kind == Kind::Food ? "Foods_Storage"
            : kind == Kind::Fruit                ? "Fruits_Storage"
                                                 : "Toys_Storage";
        // An orthographic size of 3.6 shows 7.2 units over 720 rows, which gives the 100 pixels
        // per unit that Screen relies on. The receiver mask -5 has every bit set except bit 2, and
        // Trigger_Truck sits on layer 2. The extra text is pasted right after the last object, so
        // it must begin with its own comma, unlike the extraObjects of WriteScene.
        std::string scene = R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 3.6}, {"type": "UICamera", "eventReceiverMask": -5}]},
            {"name": "NewInstFoods"}, {"name": ")" +
            storage + R"("},
            {"name": "Truck", "tag": "Truck", "components": [{"type": "Truck"}], "children": [
              {"name": "Bed", "tag": "Trailer", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"},
                  {"type": "BoxCollider2D", "size": [3, 0.4], "offset": [0, -0.2]}],
               "children": [)" +
            Slot("Left", "L_Point", 0, -1) + "," + Slot("Center", "C_Point", 1, 0) + "," +
            Slot("Right", "R_Point", 2, 1) + R"(]}]},
            {"name": "Trigger_Truck", "layer": 2, "position": [0, 0.8], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [3.4, 1.6]}]},
            {"name": "Conveyor", "tag": "Conveyor", "position": [-4, -3], "components": [{"type": "BoxCollider2D", "size": [4, 0.4]}]})" +
            extra + "]}";
        WriteContent("scenes/bay.scene.json", scene);
        // On failure this records a fatal error and returns from LoadBay alone, leaving truck
        // unassigned; the calling test goes on unless it checks for the failure itself.
        ASSERT_TRUE(SceneManager::LoadSceneNow("bay"));
        RunFrames(1);
        truck = world().Find("Truck")->GetComponent<Truck>();
    }
    // A good of the tag made from its template, lying at a world point.
    template <class T = GoodsItem>
    T* Place(const std::string& tag, Vec2 at = {-4, -2.5f}) {
        // The default point rests the good on the conveyor: the belt's top is at -3 + 0.2 = -2.8,
        // and a 0.6 high box centred at -2.5 has its bottom there too.
        SceneObject* o = world().Instantiate(Templates::Get("Prefabs/T" + tag).Root());
        o->transform()->SetPosition({at.x, at.y, 0});
        RunFrames(1);
        // The cast is unchecked, so T must fit the tag's kind, for example FruitEvent for "Apple".
        // The default GoodsItem fits all of them.
        return static_cast<T*>(o->GetComponent<GoodsItem>());
    }
    // World (1, 0.8) becomes pixel (740, 440). This holds for the camera at the origin with the
    // size set in LoadBay and a 1280 x 720 screen.
    static Vec2 Screen(Vec2 world) { return {640 + 100 * world.x, 360 + 100 * world.y}; }
    void Tap(Vec2 world) {
        // Press and release each get a frame of their own, so the input handler sees the finger
        // down before it sees it lifted.
        Input::TouchDown(0, Screen(world));
        RunFrames(1);
        Input::TouchUp(0, Screen(world));
        RunFrames(1);
    }
    // Presses at a world point, moves the finger there in small steps and lets go.
    void Drag(Vec2 from, Vec2 to, int steps = 20) {
        Input::TouchDown(0, Screen(from));
        RunFrames(1);
        for (int i = 1; i <= steps; ++i) {
            // The product is a float before the division, so no step is lost to integer rounding.
            // From x -4 to 0 in 20 steps, step 10 is at -2 and step 20 at 0. With steps at 0 the
            // finger would not move before release.
            Vec2 p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
            Input::TouchMove(0, Screen(p));
            RunFrames(1);
        }
        // The finger rests at the target for five more frames before letting go, so a default drag
        // takes 1 + 20 + 5 + 1 = 27 frames.
        RunFrames(5);
        Input::TouchUp(0, Screen(to));
        RunFrames(1);
    }
    // Needs a loaded bay and one of the names "Left", "Center" or "Right"; the object found is
    // used without a null check. The three behaviours sit on the same object, so kind alone picks
    // between them.
    GoodsSlot* SlotOf(Kind kind, const std::string& name) {
        SceneObject* o = world().Find("Truck/Bed/" + name);
        if (kind == Kind::Food) return o->GetComponent<LoadingFoodsEvent>();
        if (kind == Kind::Fruit) return o->GetComponent<LoadingFruitEvent>();
        return o->GetComponent<LoadingToyEvent>();
    }
    SceneObject* Display(const std::string& slot, const std::string& tag) {
        return world().Find("Truck/Bed/" + slot)->Find(tag);
    }
    MgrData& data() { return *App::MgrData(); }
    // Only the sign of n counts, following the slots' x positions -1, 0 and 1 and not their
    // _LoadingPoint indices 0 to 2. The result is a reference, so a test can fill the cargo as
    // well as read it.
    std::vector<std::string>& Cargo(int n) {
        return n < 0 ? data()._TruckLoadingDataLeft
            : n == 0 ? data()._TruckLoadingDataCenter
                     : data()._TruckLoadingDataRight;
    }

    Truck* truck = nullptr;
};

}  // namespace lh::test::goods
