// InitToy: a dispenser of the toy loading scene (see GoodsDispenser), drawing from the
// first 10 templates of _ToyPrefabs.
#pragma once

#include <vector>

#include "game/goods/GoodsDispenser.h"

namespace lh::game {

class InitToy : public GoodsDispenser {
public:
    std::vector<Ref<SceneObject>> _ToyPrefabs;
    Ref<SceneObject> m_Toy;  // the good just made

    std::vector<Ref<SceneObject>>& Templates() override { return _ToyPrefabs; }
    Ref<SceneObject>& Made() override { return m_Toy; }

protected:
    int Bound() const override { return 10; }
};

}  // namespace lh::game
