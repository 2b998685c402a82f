// LoadingFruitEvent: a bed slot in the fruit loading scene (see GoodsSlot). Every press
// lets the truck roll; a picked-out fruit is copied from the template named like the
// cargo tag, always registered, and the driver is sad about it. Fruit displays come to
// rest: their velocity is cleared whenever one is hidden, pushed down or put on top.
#pragma once

#include <vector>

#include "game/goods/GoodsSlot.h"

namespace lh::game {

class LoadingFruitEvent : public GoodsSlot {
public:
    std::vector<Ref<SceneObject>> _FruitsPrefabs;
    Ref<SceneObject> _CurrentFruit;
    std::vector<Ref<SceneObject>> _Props;

    // A fruit arrives without a tilt.
    void MatchingFruit(SceneObject* fruit) { MatchingFood(fruit, 0); }
    void SaveFruitData(SceneObject* fruit) { SaveFoodData(fruit); }
    void GetFruitDataAndDelete() { GetFoodDataAndDelete(); }
    bool LoseFruits(const std::string& currentFruit) { return LoseFoods(currentFruit); }

    std::vector<Ref<SceneObject>>& Displays() override { return _FruitsPrefabs; }
    Ref<SceneObject>& Current() override { return _CurrentFruit; }
    std::vector<Ref<SceneObject>>& PickTemplates() override { return _Props; }

protected:
    const std::vector<std::string>& KindTable() const override;
    const char* StorageName() const override { return "Fruits_Storage"; }
    GoodsItem* ItemOf(SceneObject* copy) const override;
    void Register(GoodsItem* item) override;
    bool MatchByName() const override { return true; }
    bool IntraOnEveryPress() const override { return true; }
    bool KinematicPickOut() const override { return false; }
    bool SadOnPickOut() const override { return true; }
    bool ZeroDisplayVelocity() const override { return true; }
    bool FollowZeroesVelocity() const override { return false; }
};

}  // namespace lh::game
