// Registration of the obstacles and props: bridges, rocks and gravel, balloons, bubbles,
// birds, fireworks and clouds.
#pragma once

namespace lh::game {

void RegisterObstaclesTypes();

}  // namespace lh::game
