// Registration of the gui module's component types, loaders and systems.
#include "app/EngineTypes.h"

namespace lh {

void RegisterGuiTypes() {}

}  // namespace lh
