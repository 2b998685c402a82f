// Registration of the scene module's asset types. Called once per process by
// RegisterEngineTypes (app/EngineTypes.h).
#pragma once

namespace lh {
void RegisterSceneTypes();
}  // namespace lh
