/*
 * Numbers a new food from the running counter in MgrData and lists it before opening its collision
 * ignoring; without colliders it skips all three.
 */
#include "game/goods/InitFood.h"

#include "game/frame/App.h"
#include "game/frame/MgrData.h"
#include "game/goods/FoodEvent.h"

namespace lh::game {

void InitFood::Register(SceneObject* good) {
    auto* food = good->GetComponent<FoodEvent>();
    MgrData* data = App::MgrData();
    if (!food || !data || food->Colliders().empty()) return;
    food->_ID = ++data->FoodNum;
    data->FoodsList.push_back(food);
    food->OpenCollisionIgnore(food);
}

}  // namespace lh::game
