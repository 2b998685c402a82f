// Registration of the application frame's behaviours with the Registry.
#pragma once

namespace lh::game {
void RegisterFrameTypes();
}
