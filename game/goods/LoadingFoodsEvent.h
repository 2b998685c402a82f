// LoadingFoodsEvent: a bed slot in the food loading scene (see GoodsSlot). A picked-out
// food is copied from the template whose tag is the cargo tag, and registered when it
// has colliders.
#pragma once

#include <vector>

#include "game/goods/GoodsSlot.h"

namespace lh::game {

class LoadingFoodsEvent : public GoodsSlot {
public:
    std::vector<Ref<SceneObject>> _FoodsPrefabs;  // display objects, by the food kind table
    Ref<SceneObject> _CurrentFood;  // the display on top; none at the start
    std::vector<Ref<SceneObject>> _Objes;  // pick-out templates

    std::vector<Ref<SceneObject>>& Displays() override { return _FoodsPrefabs; }
    Ref<SceneObject>& Current() override { return _CurrentFood; }
    std::vector<Ref<SceneObject>>& PickTemplates() override { return _Objes; }

protected:
    const std::vector<std::string>& KindTable() const override;
    const char* StorageName() const override { return "Foods_Storage"; }
    GoodsItem* ItemOf(SceneObject* copy) const override;
    void Register(GoodsItem* item) override;
};

}  // namespace lh::game
