// FoodEvent: a food on the conveyor of the food loading scene (see GoodsItem). Foods are
// registered in MgrData.FoodsList when they have colliders and pass through every food
// registered before them.
#pragma once

#include <vector>

#include "game/goods/GoodsItem.h"

namespace lh::game {

class FoodEvent : public GoodsItem {
public:
    using FoodState = GoodsState;
    enum class FoodType {
        Cake = 0,
        Cookies = 1,
        Pudding = 2,
        Lollipop = 3,
        Choaolate = 4,
        Donuts = 5,
        Violin = 6,
        StopSgin = 7,
        Rockets = 8,
        SpiderMan = 9,
        FruitCake = 10,
        Hamburg = 11,
        Cheese = 12,
        HotDog = 13,
        WheatBread = 14,
        Q1 = 15,
        Q2 = 16,
        Q3 = 17,
        Q4 = 18,
        Q5 = 19,
        Q6 = 20,
        Q7 = 21,
        Q8 = 22
    };

    FoodType _Type = FoodType::Cake;
    std::vector<Ref<SceneObject>> _FoodChilds;  // pieces of a food made of several parts
    std::vector<Ref<SpriteRenderer>> _FoodChildsSprite;  // their sprites
    std::vector<Ref<Collider2D>> _Collider2d;  // the food's colliders
    int _ID = 0;  // given on registration

    void FoodsStateChange(FoodState state) { StateChange(state); }
    void StateChange(GoodsState state) override;
    // Cake, Cookies, Pudding and Choaolate move their pieces to the layer; others keep theirs.
    void ChangeFoodCollisionLayer(int layerCount);
    void ChangeFoodChildsSpriteLayer(int spriteLayer);
    // Starts IE_IgnoreCollision(item) here.
    void OpenCollisionIgnore(FoodEvent* item);
    // After 0.01 s: item's colliders ignore those of every other registered food.
    Routine IE_IgnoreCollision(Ref<FoodEvent> item);
    std::vector<Collider2D*> Colliders() const override;

protected:
    const char* StorageName() const override { return "Foods_Storage"; }
    void ChangePiecesLayer(int layer) override { ChangeFoodCollisionLayer(layer); }
    void ChangeSortingBase(int n) override { ChangeFoodChildsSpriteLayer(n); }
    void Arrive(SceneObject* slotObject) override;
};

}  // namespace lh::game
