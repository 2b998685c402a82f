// Registration of the input module's component types, loaders and systems. Called once per
// process by RegisterEngineTypes (app/EngineTypes.h).
#pragma once

namespace lh {
void RegisterInputTypes();
}  // namespace lh
