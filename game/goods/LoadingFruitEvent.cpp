/*
 * Gives the shared slot code its fruit-specific parts: the kind table, the item component of a
 * copy, and registration.
 */
#include "game/goods/LoadingFruitEvent.h"

#include "game/frame/App.h"
#include "game/frame/MgrData.h"
#include "game/goods/FruitEvent.h"
#include "game/goods/GoodsKinds.h"

namespace lh::game {

const std::vector<std::string>& LoadingFruitEvent::KindTable() const { return goods::FruitTags(); }

GoodsItem* LoadingFruitEvent::ItemOf(SceneObject* copy) const {
    return copy ? copy->GetComponent<FruitEvent>() : nullptr;
}

void LoadingFruitEvent::Register(GoodsItem* item) {
    // The cast is unchecked, so item must be a FruitEvent, which is what ItemOf looks up.
    auto* fruit = static_cast<FruitEvent*>(item);
    MgrData* data = App::MgrData();
    if (!data) return;
    fruit->_ID = ++data->FruitNum;
    data->FruitsList.push_back(fruit);
    fruit->OpenCollisionIgnore(fruit);
}

}  // namespace lh::game
