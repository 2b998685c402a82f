// Registration of the engine's own component types with the Registry, the resource-store
// loaders of its asset types and the systems each new World gets. Called once at start-up
// (and by test fixtures); calling it again is harmless.
#pragma once

namespace lh {
void RegisterEngineTypes();

// One per module, each defined in <module>/<Module>Types.cpp and called by
// RegisterEngineTypes exactly once per process.
void RegisterPhysicsTypes();
void RegisterRenderTypes();
void RegisterInputTypes();
void RegisterAudioTypes();
void RegisterAnimTypes();
void RegisterGuiTypes();
void RegisterIoTypes();
}  // namespace lh
