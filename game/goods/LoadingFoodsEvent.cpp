/*
 * Gives the shared slot code its food-specific parts: the kind table, the item component of a
 * copy, and registration in the game data.
 */
#include "game/goods/LoadingFoodsEvent.h"

#include "game/frame/App.h"
#include "game/frame/MgrData.h"
#include "game/goods/FoodEvent.h"
#include "game/goods/GoodsKinds.h"

namespace lh::game {

const std::vector<std::string>& LoadingFoodsEvent::KindTable() const { return goods::FoodTags(); }

GoodsItem* LoadingFoodsEvent::ItemOf(SceneObject* copy) const {
    return copy ? copy->GetComponent<FoodEvent>() : nullptr;
}

void LoadingFoodsEvent::Register(GoodsItem* item) {
    auto* food = static_cast<FoodEvent*>(item);
    MgrData* data = App::MgrData();
    // Leaving before the increment means that a food without colliders uses up no number.
    if (!data || food->Colliders().empty()) return;
    food->_ID = ++data->FoodNum;
    data->FoodsList.push_back(food);
    food->OpenCollisionIgnore(food);
}

}  // namespace lh::game
