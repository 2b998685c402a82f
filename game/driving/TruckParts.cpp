/*
 * Turns recorded part names into changes on a truck. Sprites are requested by template name from
 * the prefab manager, while smoke, light and horn go through a name's position in the InitTruck
 * lists, which then selects a template, an animator state or a sound. An unknown name gives -1 and
 * ends that step early.
 */
#include "game/driving/TruckParts.h"

#include <memory>

#include "anim/Animator.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/InitTruck.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrPrefab.h"
#include "render/SpriteRenderer.h"

namespace lh::game::TruckParts {

int IndexIn(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

namespace {

// The sprite is delivered through a callback, so the lambda carries its own Ref to the renderer
// and checks both before setting anything.
void SetSpriteFrom(MgrPrefab* prefabs, const std::string& templateName, Ref<SpriteRenderer> renderer) {
    prefabs->CreateSprite(
        templateName,
        [renderer](std::shared_ptr<Sprite> sprite) {
            if (renderer && sprite) renderer->SetSprite(sprite);
        },
        PrefabFrom::Auto);
}

}  // namespace

void FitExhaustAndWheelSprites(Truck* truck, const TrackSaveInfo& parts) {
    MgrPrefab* prefabs = App::MgrPrefab();
    if (!prefabs || !truck) return;
    // Nothing fitted, nothing asked for (there is no template named ""): the template's
    // own sprites stay.
    if (!parts.Track_Exhaust.empty()) SetSpriteFrom(prefabs, parts.Track_Exhaust, truck->_Exhaust);
    if (parts.Track_Wheel.empty()) return;
    for (auto& w : truck->_Wheels)
        SetSpriteFrom(prefabs, parts.Track_Wheel, w ? w->GetComponent<SpriteRenderer>() : nullptr);
}

void FitSmoke(Truck* truck, const std::string& exhaust, const std::string& who) {
    if (!truck) return;
    int index = IndexIn(InitTruck::ExhaustNames(), exhaust);
    if (index < 0) return;
    // One index serves three lists, so ExhaustNames, _Smokes and SmokeType must keep the same
    // order: the third name gives 2, hence _Smokes[2] and SmokeType::Blue.
    if (index >= static_cast<int>(truck->_Smokes.size()) || !truck->_Smokes[index]) {
        Log::Warning(who + ": the truck has no smoke template for \"" + exhaust + "\"; no smoke");
        return;
    }
    SpriteRenderer* pipe = truck->_Exhaust.Get();
    SceneObject* smoke = World::Get().Instantiate(truck->_Smokes[index].Get(), pipe ? pipe->transform() : nullptr);
    // Clears whatever offset and scale the copy has, so that it sits exactly at the exhaust.
    smoke->transform()->SetLocalPosition({0, 0, 0});
    smoke->transform()->SetLocalScale({1, 1, 1});
    truck->_Smoke = smoke;
    truck->_SmokeType = static_cast<Truck::SmokeType>(index);
}

void ShowLight(Animator* lights, const std::string& light) {
    int index = IndexIn(InitTruck::LightNames(), light);
    if (index < 0 || !lights) return;
    // State names count from 1 while the index counts from 0: the first light plays "Light01".
    lights->Play("Light0" + std::to_string(index + 1), 0);
}

void SoundHorn(const std::string& light) {
    int index = IndexIn(InitTruck::LightNames(), light);
    if (index < 0) return;
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("top_horn" + std::to_string(index + 1), false, 1, 1);
}

}  // namespace lh::game::TruckParts
