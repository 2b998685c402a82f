// Registration of the io module's component types, loaders and systems.
#include "app/EngineTypes.h"

namespace lh {

void RegisterIoTypes() {}

}  // namespace lh
