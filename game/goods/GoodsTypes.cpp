#include "game/goods/GoodsTypes.h"

#include "game/goods/LoadFoodFinish.h"
#include "game/goods/LoadHint.h"
#include "scene/Registry.h"

namespace lh::game {

void RegisterGoodsTypes() {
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
