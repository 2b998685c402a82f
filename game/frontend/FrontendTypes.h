// Registration of the front end's behaviours (splash, logo and title screens).
#pragma once

namespace lh::game {

// Registers every front-end behaviour with its content fields and event methods. Called
// once per process from RegisterGameTypes.
void RegisterFrontendTypes();

}  // namespace lh::game
