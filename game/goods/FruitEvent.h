// FruitEvent: a fruit on the conveyor of the fruit loading scene (see GoodsItem). Every
// fruit is registered in MgrData.FruitsList and passes through the fruits registered
// before it. A held fruit is static; it flies without a tilt, and only the stop-sign
// fruit squashes audibly on the truck.
#pragma once

#include <vector>

#include "game/goods/GoodsItem.h"

namespace lh::game {

class FruitEvent : public GoodsItem {
public:
    using FruitState = GoodsState;
    enum class FruitType {
        Oranges = 0,
        Tomato = 1,
        Carrots = 2,
        Apple = 3,
        Grapes = 4,
        Banana = 5,
        Phone = 6,
        Octopus = 7,
        Puppet = 8,
        Stop_Sgin = 9
    };

    FruitType _Type = FruitType::Apple;
    std::vector<Ref<SceneObject>> _FruitChilds;
    std::vector<Ref<SpriteRenderer>> _FruitChildsSprite;
    std::vector<Ref<Collider2D>> _Collider2d;
    int _ID = 0;

    void FruitsStateChange(FruitState state) { StateChange(state); }
    void StateChange(GoodsState state) override;
    // Fruit types 0 to 5 move their pieces to the layer.
    void ChangeFruitCollisionLayer(int layerCount);
    void ChangeFruitChildsSpriteLayer(int spriteLayer);
    void OpenCollisionIgnore(FruitEvent* item);
    Routine IE_IgnoreCollision(Ref<FruitEvent> item);
    std::vector<Collider2D*> Colliders() const override;

protected:
    const char* StorageName() const override { return "Fruits_Storage"; }
    bool HoldStatic() const override { return true; }
    int FloorHeldLayer() const override { return 11; }
    Vec3 FlightScale() const override;
    bool TiltsInFlight() const override { return false; }
    bool KinematicAtFlightStart() const override { return false; }
    void ChangePiecesLayer(int layer) override { ChangeFruitCollisionLayer(layer); }
    void ChangeSortingBase(int n) override { ChangeFruitChildsSpriteLayer(n); }
    void OnTruckContact() override;
    void Arrive(SceneObject* slotObject) override;

private:
    bool HasPieces() const { return static_cast<int>(_Type) <= 5; }
};

}  // namespace lh::game
