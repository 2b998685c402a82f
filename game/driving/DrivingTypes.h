// Registration of the driving behaviours: the truck, its set-up and support, the stars
// and the finish.
#pragma once

namespace lh::game {

void RegisterDrivingTypes();

}  // namespace lh::game
