// Fitting the workshop's recorded parts onto a truck in a scene: the steps the level set-up
// of the goods trucks (InitTruck) and of the car carriers (CarFactory_InitTruck) share. A
// part that was never fitted (an empty or unknown name) changes nothing.
#pragma once

#include <string>
#include <vector>

#include "game/frame/TrackSaveInfo.h"

namespace lh {
class Animator;
}

namespace lh::game {

class Truck;

namespace TruckParts {

// The position of `name` in `names`, or -1.
int IndexIn(const std::vector<std::string>& names, const std::string& name);
// The recorded exhaust's and wheel's sprites on the truck's exhaust and wheels, from their
// "Prefabs/" sprite templates.
void FitExhaustAndWheelSprites(Truck* truck, const TrackSaveInfo& parts);
// A copy of the smoke template of the recorded exhaust under the truck's exhaust; `who`
// names the caller in the warning about a truck without that template.
void FitSmoke(Truck* truck, const std::string& exhaust, const std::string& who);
// The light state ("Light01" …) of the recorded light on the truck's light animator.
void ShowLight(Animator* lights, const std::string& light);
// The horn of the recorded light ("top_horn1" …).
void SoundHorn(const std::string& light);

}  // namespace TruckParts
}  // namespace lh::game
