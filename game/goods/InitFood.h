// InitFood: a dispenser of the food loading scene (see GoodsDispenser), drawing from the
// first 11 templates of _FoodPrefabs.
#pragma once

#include <vector>

#include "game/goods/GoodsDispenser.h"

namespace lh::game {

class InitFood : public GoodsDispenser {
public:
    std::vector<Ref<SceneObject>> _FoodPrefabs;
    Ref<SceneObject> m_Food;  // the good just made

    std::vector<Ref<SceneObject>>& Templates() override { return _FoodPrefabs; }
    Ref<SceneObject>& Made() override { return m_Food; }

protected:
    int Bound() const override { return 11; }
    // Foods with colliders are registered and pass through those registered before them.
    void Register(SceneObject* good) override;
};

}  // namespace lh::game
