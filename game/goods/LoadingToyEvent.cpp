/*
 * Gives the shared slot code the toy kind table and the ToyEvent of a copy, or null for a null
 * copy.
 */
#include "game/goods/LoadingToyEvent.h"

#include "game/goods/GoodsKinds.h"
#include "game/goods/ToyEvent.h"

namespace lh::game {

const std::vector<std::string>& LoadingToyEvent::KindTable() const { return goods::ToyTags(); }

GoodsItem* LoadingToyEvent::ItemOf(SceneObject* copy) const { return copy ? copy->GetComponent<ToyEvent>() : nullptr; }

}  // namespace lh::game
