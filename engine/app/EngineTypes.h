// Registration of the engine's own component types with the Registry, the resource-store
// loaders of its asset types and the systems each new World gets. Called once at start-up
// (and by test fixtures); calling it again is harmless.
#pragma once

namespace lh {
void RegisterEngineTypes();

}  // namespace lh

// One per module, each declared in <module>/<Module>Types.h and called by
// RegisterEngineTypes exactly once per process.
#include "anim/AnimTypes.h"
#include "audio/AudioTypes.h"
#include "gui/GuiTypes.h"
#include "input/InputTypes.h"
#include "io/IoTypes.h"
#include "physics/PhysicsTypes.h"
#include "render/RenderTypes.h"
#include "scene/SceneTypes.h"
