// Registration of the mud, rain and no-reverse water behaviours.
#pragma once

namespace lh::game {

void RegisterMudRainTypes();

}  // namespace lh::game
