// LoadingToyEvent: a bed slot in the toy loading scene (see GoodsSlot). Toys settle in 1 s;
// a picked-out toy is copied from the template named like the cargo tag, is not
// registered, keeps its parent and follows the finger all the way.
#pragma once

#include <vector>

#include "game/goods/GoodsSlot.h"

namespace lh::game {

class LoadingToyEvent : public GoodsSlot {
public:
    std::vector<Ref<SceneObject>> _ToysPrefabs;
    Ref<SceneObject> _CurrentToy;
    std::vector<Ref<SceneObject>> _Props;

    LoadingToyEvent() { _DownTime = 1; }

    void MatchingToy(SceneObject* toy, int angular) { MatchingFood(toy, angular); }
    void SaveToyData(SceneObject* toy) { SaveFoodData(toy); }
    void GetToyDataAndDelete() { GetFoodDataAndDelete(); }
    bool LoseToys(const std::string& currentToy) { return LoseFoods(currentToy); }

    std::vector<Ref<SceneObject>>& Displays() override { return _ToysPrefabs; }
    Ref<SceneObject>& Current() override { return _CurrentToy; }
    std::vector<Ref<SceneObject>>& PickTemplates() override { return _Props; }

protected:
    const std::vector<std::string>& KindTable() const override;
    const char* StorageName() const override { return "Toys_Storage"; }
    GoodsItem* ItemOf(SceneObject* copy) const override;
    bool MatchByName() const override { return true; }
    bool ReparentPickOut() const override { return false; }
    bool CentreFirstTop() const override { return true; }
    bool FollowAlways() const override { return true; }
};

}  // namespace lh::game
