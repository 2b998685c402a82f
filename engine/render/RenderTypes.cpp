// Registration of the render module's component types, loaders and systems.
#include "app/EngineTypes.h"

namespace lh {

void RegisterRenderTypes() {}

}  // namespace lh
