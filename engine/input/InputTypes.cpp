// Registration of the input module's component types, loaders and systems.
#include "app/EngineTypes.h"

namespace lh {

void RegisterInputTypes() {}

}  // namespace lh
