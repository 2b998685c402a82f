// Registration of the physics module's component types, loaders and systems.
#include "app/EngineTypes.h"

namespace lh {

void RegisterPhysicsTypes() {}

}  // namespace lh
