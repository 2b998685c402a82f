// Registration of the goods loading behaviours: the bed slots, the goods, the dispensers,
// the catch zone and the exit button of the food, fruit and toy loading scenes.
#pragma once

namespace lh::game {

void RegisterGoodsTypes();

}  // namespace lh::game
