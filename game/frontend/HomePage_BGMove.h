// HomePage_BGMove: the title screen's endless background. Two tiles leapfrog ahead of the
// truck: when the truck's front tyre "轮胎_R" enters one tile's trigger, the other tile is
// placed _Width further on than the last move put a tile.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class Collider2D;
}

namespace lh::game {

class HomePage_BGMove : public Behaviour {
public:
    Ref<SceneObject> _BG01;  // each tile carries a trigger collider
    Ref<SceneObject> _BG02;
    float _Width = 0;  // world units from one tile's origin to the next
    int m_Index = 0;  // tile moves so far

    static constexpr const char* kTyreName = "轮胎_R";

    // Listens to both tiles' triggers through their collider relays.
    void Start() override;
    // A collider entered a tile's trigger. Only the tyre counts, and only when it enters
    // the other tile than the one it entered last: entering the same tile again (a bounce
    // at its edge) would send the other tile one width too far and open a gap.
    void OnTileEnter(SceneObject* tile, Collider2D* other);

private:
    Ref<SceneObject> m_LastTile;  // the tile the tyre entered last
};

}  // namespace lh::game
