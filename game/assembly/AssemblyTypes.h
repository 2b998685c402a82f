// Registration of the workshop's behaviours: the fitting targets, the menu sequencer, the
// part items, the strip scroller and the belt builder.
#pragma once

namespace lh::game {

void RegisterAssemblyTypes();

}  // namespace lh::game
