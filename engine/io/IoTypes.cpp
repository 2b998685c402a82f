// Registration of the io module's component types, loaders and systems.
#include "app/EngineTypes.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "core/World.h"
#include "io/Bundles.h"
#include "io/Web.h"
#include "render/Texture.h"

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

    // Clips and pictures in bundles decode through their own modules. Neither can free
    // what a holder still uses, so a destroying unload only drops the bundle's reference.
    Bundles::RegisterAssetType<AudioClip>(
        "AudioClip", {".ogg", ".wav", ".flac"},
        [](const std::vector<uint8_t>& bytes, const std::string& name) {
            std::string error;
            auto clip = AudioClip::Decode(bytes.data(), bytes.size(), name, &error);
            if (!clip) throw std::runtime_error(error);
            return clip;
        });
    Bundles::RegisterAssetType<Texture>(
        "Texture", {".png"},
        [](const std::vector<uint8_t>& bytes, const std::string& name) {
            return Texture::FromBytes(bytes, name, Texture::PixelsWanted());
        });
}

}  // namespace lh
