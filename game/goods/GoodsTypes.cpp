/*
 * Describes the loading behaviours to the registry, so that their fields, enum values and methods
 * can be reached by name. Two templates list what the three goods share and what the three slots
 * share, and each type then adds its own entries to the same builder. RegisterCargo separately
 * gives InitTruck a pair of functions per slot kind, through which a driving level finds a display
 * object and makes it the top.
 */
#include "game/goods/GoodsTypes.h"

#include "anim/Animator.h"
#include "app/Engine.h"
#include "game/driving/InitTruck.h"
#include "game/goods/FoodEvent.h"
#include "game/goods/FruitEvent.h"
#include "game/goods/HideProp.h"
#include "game/goods/InitFood.h"
#include "game/goods/InitFruit.h"
#include "game/goods/InitToy.h"
#include "game/goods/LoadFoodFinish.h"
#include "game/goods/LoadHint.h"
#include "game/goods/LoadingFoodsEvent.h"
#include "game/goods/LoadingFruitEvent.h"
#include "game/goods/LoadingToyEvent.h"
#include "game/goods/ToyEvent.h"
#include "physics/Collider2D.h"
#include "render/SpriteRenderer.h"
#include "scene/Registry.h"

namespace lh::game {

namespace {

// One table for all three goods types, so a state name stands for the same number in each of them.
const std::vector<std::pair<std::string, int>> kStates{
    {"Default", 0}, {"Normal", 1}, {"Drag", 2}, {"Throw", 3}, {"Loading", 4}};
// The numbers have to equal those of GoodsSlot::LoadingPoint, because CargoList picks the left,
// center or right list by that value.
const std::vector<std::pair<std::string, int>> kPoints{{"Left", 0}, {"Center", 1}, {"Right", 2}};

// Adds the entries common to foods, fruits and toys and returns the same builder, so the caller
// can chain the kind's own fields. T must have all the members named here.
template <class T>
TypeBuilder<T>& GoodsFields(TypeBuilder<T>& b) {
    // The template keyword is required because the type of b depends on T; without it the < would
    // be read as a comparison.
    return b.template Base<Behaviour>()
        .Field("_Sprite", &T::_Sprite)
        .Field("_Child", &T::_Child)
        .Field("_ChildGo", &T::_ChildGo)
        .Enum("_State", &T::_State, kStates)
        .Field("_OpenMove", &T::_OpenMove)
        .Method("RangdomSelectLoadPoint", &T::RangdomSelectLoadPoint)
        .Method("StartLoadingFoods", &T::StartLoadingFoods);
}

// The slot counterpart of GoodsFields. These members are declared in GoodsSlot, but they are
// listed for each concrete type, directly on top of Behaviour, so a new shared field has to be
// added here to reach all three.
template <class T>
TypeBuilder<T>& SlotFields(TypeBuilder<T>& b) {
    return b.template Base<Behaviour>()
        .Enum("_LoadingPoint", &T::_LoadingPoint, kPoints)
        .Field("_Down", &T::_Down)
        .Field("_DownTime", &T::_DownTime)
        .Field("_Speed", &T::_Speed)
        .Method("RecognitionFingerDown", &T::RecognitionFingerDown);
}

// How a driving level's set-up reaches the display objects of each kind on a bed slot.
template <class Slot>
void RegisterCargo(const char* type) {
    // The type name and Slot must belong together: the functions cast the component with
    // static_cast, which checks nothing at run time.
    InitTruck::RegisterCargoKind(
        type,
        {[](Component& c, int index) -> SceneObject* {
             // Unlike DisplayAt this returns null without a log line. With 10 displays, index 9
             // gives the last one, while -1 and 10 give null.
             auto& displays = static_cast<Slot&>(c).Displays();
             return index >= 0 && index < static_cast<int>(displays.size()) ? displays[index].Get() : nullptr;
         },
         [](Component& c, SceneObject* good) {
             // Null is stored as well, which clears the top; only the event needs a real object,
             // since it reads the name and tag.
             static_cast<Slot&>(c).Current() = good;
             if (good)
                 Engine::Get().report().AddEvent(
                     "cargo-shown", {{"slot", c.gameObject()->name()}, {"good", good->name()}, {"tag", good->tag()}});
         }});
}

}  // namespace

// Must run after static initialization, because kStates and kPoints are filled at run time and
// would still be empty if another file's initializer called this earlier.
void RegisterGoodsTypes() {
    // A further factory type would also need a case in LoadFoodFinish::SceneOf, which otherwise
    // answers "foodfactory".
    Registry::Register<LoadFoodFinish>("LoadFoodFinish")
        .Base<Behaviour>()
        .Enum("_Type", &LoadFoodFinish::_Type,
              {{"FoodFactory", 0}, {"FruitFactory", 1}, {"ToyFactory", 2}, {"CarFactory", 3}})
        .Field("_Button", &LoadFoodFinish::_Button)
        .Field("_Tray", &LoadFoodFinish::_Tray)
        .Field("_TruckOffestY", &LoadFoodFinish::_TruckOffestY)
        .Field("_TrayOffestY", &LoadFoodFinish::_TrayOffestY)
        .Method("ShowExitButton", &LoadFoodFinish::ShowExitButton)
        .Method("HideExitButton", &LoadFoodFinish::HideExitButton)
        .Method("LoadScene", &LoadFoodFinish::LoadScene);

    // GoodsFields takes a non-const reference, so the builder is kept in a named variable instead
    // of being passed as a temporary.
    auto food = Registry::Register<FoodEvent>("FoodEvent");
    // The numbers run from 0 to 22, as many as FoodTags has rows. A slot still finds its display
    // by the object's tag and not by _Type, so changing a number here does not change what the bed
    // shows.
    GoodsFields(food)
        .Enum(
            "_Type", &FoodEvent::_Type,
            {{"Cake", 0},    {"Cookies", 1},  {"Pudding", 2},     {"Lollipop", 3},  {"Choaolate", 4},  {"Donuts", 5},
             {"Violin", 6},  {"StopSgin", 7}, {"Rockets", 8},     {"SpiderMan", 9}, {"FruitCake", 10}, {"Hamburg", 11},
             {"Cheese", 12}, {"HotDog", 13},  {"WheatBread", 14}, {"Q1", 15},       {"Q2", 16},        {"Q3", 17},
             {"Q4", 18},     {"Q5", 19},      {"Q6", 20},         {"Q7", 21},       {"Q8", 22}})
        .Field("_FoodChilds", &FoodEvent::_FoodChilds)
        .Field("_FoodChildsSprite", &FoodEvent::_FoodChildsSprite)
        .Field("_Collider2d", &FoodEvent::_Collider2d)
        .Field("_ID", &FoodEvent::_ID)
        .Method("ChangeFoodCollisionLayer", &FoodEvent::ChangeFoodCollisionLayer)
        .Method("ChangeFoodChildsSpriteLayer", &FoodEvent::ChangeFoodChildsSpriteLayer);
    auto fruit = Registry::Register<FruitEvent>("FruitEvent");
    // Ten values, matching the row count of FruitTags. The strings are the registered names,
    // unusual spellings included, so respelling one changes the name it is known by.
    GoodsFields(fruit)
        .Enum("_Type", &FruitEvent::_Type,
              {{"Oranges", 0},
               {"Tomato", 1},
               {"Carrots", 2},
               {"Apple", 3},
               {"Grapes", 4},
               {"Banana", 5},
               {"Phone", 6},
               {"Octopus", 7},
               {"Puppet", 8},
               {"Stop_Sgin", 9}})
        .Field("_FruitChilds", &FruitEvent::_FruitChilds)
        .Field("_FruitChildsSprite", &FruitEvent::_FruitChildsSprite)
        .Field("_Collider2d", &FruitEvent::_Collider2d)
        .Field("_ID", &FruitEvent::_ID)
        .Method("ChangeFruitCollisionLayer", &FruitEvent::ChangeFruitCollisionLayer)
        .Method("ChangeFruitChildsSpriteLayer", &FruitEvent::ChangeFruitChildsSpriteLayer);
    auto toy = Registry::Register<ToyEvent>("ToyEvent");
    // Toys add nothing but their type, 0 to 21 for the 22 rows of ToyTags. They have no _ID entry,
    // and InitToy does not override Register to number them as the other two dispensers do.
    GoodsFields(toy).Enum("_Type", &ToyEvent::_Type,
                          {{"Helmet", 0},
                           {"RollerSkates", 1},
                           {"SkateBoard", 2},
                           {"TrainToy", 3},
                           {"ControlPlane", 4},
                           {"Bicycle", 5},
                           {"Target", 6},
                           {"FaceBook", 7},
                           {"Microscope", 8},
                           {"StarWars", 9},
                           {"PinkRollerSkates", 10},
                           {"Telescope", 11},
                           {"PinkHelmet", 12},
                           {"Football", 13},
                           {"Q11", 14},
                           {"Q22", 15},
                           {"Q33", 16},
                           {"Q44", 17},
                           {"Q55", 18},
                           {"Q66", 19},
                           {"Q77", 20},
                           {"Q88", 21}});

    // LoadFoodFinish::LoadScene compares this registered name to find the slots it must stop.
    // Renaming it here alone would let settling foods go on without any error.
    auto foods = Registry::Register<LoadingFoodsEvent>("LoadingFoodsEvent");
    SlotFields(foods)
        .Field("_FoodsPrefabs", &LoadingFoodsEvent::_FoodsPrefabs)
        .Field("_CurrentFood", &LoadingFoodsEvent::_CurrentFood)
        .Field("_Objes", &LoadingFoodsEvent::_Objes)
        .Method("GetFoodDataAndDelete", &LoadingFoodsEvent::GetFoodDataAndDelete);
    // The pick-out method is registered under a name of its own for each kind, so a caller by name
    // has to use the one that fits the slot.
    auto fruits = Registry::Register<LoadingFruitEvent>("LoadingFruitEvent");
    SlotFields(fruits)
        .Field("_FruitsPrefabs", &LoadingFruitEvent::_FruitsPrefabs)
        .Field("_CurrentFruit", &LoadingFruitEvent::_CurrentFruit)
        .Field("_Props", &LoadingFruitEvent::_Props)
        .Method("GetFruitDataAndDelete", &LoadingFruitEvent::GetFruitDataAndDelete);
    auto toys = Registry::Register<LoadingToyEvent>("LoadingToyEvent");
    SlotFields(toys)
        .Field("_ToysPrefabs", &LoadingToyEvent::_ToysPrefabs)
        .Field("_CurrentToy", &LoadingToyEvent::_CurrentToy)
        .Field("_Props", &LoadingToyEvent::_Props)
        .Method("GetToyDataAndDelete", &LoadingToyEvent::GetToyDataAndDelete);
    // Each string repeats the name its class was registered with above; keep the two in step when
    // renaming.
    RegisterCargo<LoadingFoodsEvent>("LoadingFoodsEvent");
    RegisterCargo<LoadingFruitEvent>("LoadingFruitEvent");
    RegisterCargo<LoadingToyEvent>("LoadingToyEvent");

    // The order of _FoodPrefabs matters, since only its first 11 entries are drawn. m_Food is left
    // out because it is filled while the scene runs.
    Registry::Register<InitFood>("InitFood")
        .Base<Behaviour>()
        .Field("_FoodPrefabs", &InitFood::_FoodPrefabs)
        .Field("_Animator", &InitFood::_Animator);
    Registry::Register<InitFruit>("InitFruit")
        .Base<Behaviour>()
        .Field("_FruitPrefabs", &InitFruit::_FruitPrefabs)
        .Field("_Animator", &InitFruit::_Animator);
    Registry::Register<InitToy>("InitToy")
        .Base<Behaviour>()
        .Field("_ToyPrefabs", &InitToy::_ToyPrefabs)
        .Field("_Animator", &InitToy::_Animator);
    // Has no fields to set; it works from the trigger on its own object.
    Registry::Register<HideProp>("HideProp").Base<Behaviour>();
    Registry::Register<LoadHint>("LoadHint")
        .Base<Behaviour>()
        .Field("_IdleSeconds", &LoadHint::_IdleSeconds)
        .Field("_Hand", &LoadHint::_Hand)
        .Field("_Ring", &LoadHint::_Ring)
        .Field("_From", &LoadHint::_From)
        .Field("_FromLayers", &LoadHint::_FromLayers)
        .Field("_To", &LoadHint::_To);
}

}  // namespace lh::game
