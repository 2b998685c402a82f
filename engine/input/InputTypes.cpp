// Registration of the input module's component types, loaders and systems.
#include "input/InputTypes.h"
#include "input/Gestures.h"
#include "input/InputSystem.h"
#include "scene/Registry.h"

namespace lh {

void RegisterInputTypes() {
    Registry::Register<Gestures>("Gestures").Base<Behaviour>();
    World::AddCreationHook([](World& w) { w.AddOwnedSystem(std::make_unique<InputSystem>(), InputSystem::kOrder); });
}

}  // namespace lh
