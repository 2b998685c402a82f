// Registration of the anim module's component types, loaders and systems.
#include "app/EngineTypes.h"

namespace lh {

void RegisterAnimTypes() {}

}  // namespace lh
