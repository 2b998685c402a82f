/*
 * Enters three behaviour types in the Registry, pairing names with C++ types and members.
 */
#include "game/obstacles/MudRainTypes.h"

#include "game/obstacles/RainEvent.h"
#include "game/obstacles/Water_SlowDown.h"
#include "game/obstacles/WheelSoilEvent.h"
#include "scene/Registry.h"

namespace lh::game {

void RegisterMudRainTypes() {
    // The strings are separate from the C++ names: renaming a member leaves its key as it was, so
    // keys and whatever refers to them must change together.
    Registry::Register<WheelSoilEvent>("WheelSoilEvent")
        .Base<Behaviour>()
        .Field("_WheelSoilTrigger", &WheelSoilEvent::_WheelSoilTrigger)
        .Field("_TruckSoil", &WheelSoilEvent::_TruckSoil)
        .Field("_SoilMud", &WheelSoilEvent::_SoilMud)
        .Method("IE_SoilMud", &WheelSoilEvent::IE_SoilMud)
        .Method("IE_RestState", &WheelSoilEvent::IE_RestState);
    Registry::Register<RainEvent>("RainEvent").Base<Behaviour>().Field("_RainArea", &RainEvent::_RainArea);
    Registry::Register<Water_SlowDown>("Water_SlowDown").Base<Behaviour>();
}

}  // namespace lh::game
