/*
 * Places count copies of one template in a row along x from F_OriginPosX; with 12 the last one is
 * 38.5 units on, and without a template none is made.
 */
#include "game/assembly/InitConveyor.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/World.h"

namespace lh::game {

void InitConveyor::Awake() {
    if (!G_ConveyorPrefabs) {
        Log::Warning("InitConveyor: \"" + gameObject()->Path() + "\" has no belt segment template");
        return;
    }
    World& world = World::Get();
    for (int i = 0; i < count; ++i)
        world.Instantiate(G_ConveyorPrefabs.Get(), {F_OriginPosX + kSpacing * i, kY, kZ}, 0, transform());
}

}  // namespace lh::game
