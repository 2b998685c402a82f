// Registration of the car factory's behaviours: the rack and its slots, the small cars,
// the loading point on the carrier and the carrier's set-up.
#pragma once

namespace lh::game {

void RegisterCarFactoryTypes();

}  // namespace lh::game
