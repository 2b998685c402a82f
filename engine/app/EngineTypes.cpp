#include "app/EngineTypes.h"

#include "core/Transform.h"
#include "scene/Registry.h"
#include "scene/Template.h"

namespace lh {

void RegisterEngineTypes() {
    Registry::Register<Transform>("Transform");
    Templates::InstallLoader();
    // Each engine module adds its types here.
}

}  // namespace lh
