// InitFruit: a dispenser of the fruit loading scene (see GoodsDispenser), drawing from the
// first 6 templates of _FruitPrefabs.
#pragma once

#include <vector>

#include "game/goods/GoodsDispenser.h"

namespace lh::game {

class InitFruit : public GoodsDispenser {
public:
    std::vector<Ref<SceneObject>> _FruitPrefabs;
    Ref<SceneObject> m_Fruit;  // the good just made

    std::vector<Ref<SceneObject>>& Templates() override { return _FruitPrefabs; }
    Ref<SceneObject>& Made() override { return m_Fruit; }

protected:
    int Bound() const override { return 6; }
    // Every fruit is registered; a new fruit's rotation is locked.
    void Register(SceneObject* good) override;
    bool LockRotation() const override { return true; }
};

}  // namespace lh::game
