// Registration of the engine's own component types with the Registry, and of the
// resource-store loaders of its asset types. Called once at start-up (and by test
// fixtures); calling it again is harmless.
#pragma once

namespace lh {
void RegisterEngineTypes();
}
