// Registration of the water behaviours: the surface, its segment detectors, floating
// bodies and the splash's drawing layer.
#pragma once

namespace lh::game {

void RegisterWaterTypes();

}  // namespace lh::game
