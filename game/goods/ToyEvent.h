// ToyEvent: a toy on the conveyor of the toy loading scene (see GoodsItem). Toys have no
// pieces and are not registered; their state changes only their drawing order.
#pragma once

#include "game/goods/GoodsItem.h"

namespace lh::game {

class ToyEvent : public GoodsItem {
public:
    using ToyState = GoodsState;
    enum class ToyType {
        Helmet = 0,
        RollerSkates = 1,
        SkateBoard = 2,
        TrainToy = 3,
        ControlPlane = 4,
        Bicycle = 5,
        Target = 6,
        FaceBook = 7,
        Microscope = 8,
        StarWars = 9,
        PinkRollerSkates = 10,
        Telescope = 11,
        PinkHelmet = 12,
        Football = 13,
        Q11 = 14,
        Q22 = 15,
        Q33 = 16,
        Q44 = 17,
        Q55 = 18,
        Q66 = 19,
        Q77 = 20,
        Q88 = 21
    };

    ToyType _Type = ToyType::Helmet;

    void ToysStateChange(ToyState state) { StateChange(state); }
    void StateChange(GoodsState state) override { ChangeSortingBase(StateSortingBase(state)); }

protected:
    const char* StorageName() const override { return "Toys_Storage"; }
    bool LayerOnPress() const override { return false; }
    int FloorHeldLayer() const override { return -1; }
    void ChangeSortingBase(int n) override;
    void OnTruckContact() override;
    void Arrive(SceneObject* slotObject) override;
};

}  // namespace lh::game
