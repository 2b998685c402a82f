// Registration of the io module's component types, loaders and systems.
#include "io/IoTypes.h"

#include <memory>

#include "core/World.h"
#include "io/Bundles.h"
#include "io/Web.h"

namespace lh {

namespace {
// Early in BeginFrame, so that a download or bundle load that finished is seen by this
// frame's routines, after Update.
constexpr int kWebSystemOrder = -200;
constexpr int kBundleSystemOrder = -190;
}  // namespace

void RegisterIoTypes() {
    World::AddCreationHook([](World& world) {
        world.AddOwnedSystem(std::make_unique<WebSystem>(), kWebSystemOrder);
        world.AddOwnedSystem(std::make_unique<BundleSystem>(), kBundleSystemOrder);
    });
}

}  // namespace lh
