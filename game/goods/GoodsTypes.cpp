#include "game/goods/GoodsTypes.h"

#include "game/goods/LoadFoodFinish.h"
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
}

}  // namespace lh::game
