/*
 * Registers Transform first and then runs the modules' registration functions in a fixed order;
 * the flag is set before that work, so a nested call returns at once.
 */
#include "app/EngineTypes.h"

#include "core/Component.h"
#include "core/Transform.h"
#include "scene/Registry.h"
#include "scene/Template.h"

namespace lh {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::Register<Transform>("Transform");
    RegisterSceneTypes();
    RegisterIoTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterInputTypes();
    RegisterAudioTypes();
    RegisterAnimTypes();
    RegisterGuiTypes();
}

}  // namespace lh
