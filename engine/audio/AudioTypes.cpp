// Registration of the audio module's component types, loaders and systems.
#include "audio/AudioTypes.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "io/Bundles.h"
#include "io/ResourceStore.h"
#include "scene/Registry.h"

namespace lh {

void RegisterAudioTypes() {
    ResourceStore::RegisterLoader<AudioClip>(&AudioClip::LoadFromStore);
    // A destroying bundle unload cannot free a clip a source still plays, so it only
    // drops the bundle's reference.
    Bundles::RegisterAssetType<AudioClip>(
        "AudioClip", {".ogg", ".wav", ".flac"}, [](const std::vector<uint8_t>& bytes, const std::string& name) {
            std::string error;
            auto clip = AudioClip::Open(std::make_shared<const std::vector<uint8_t>>(bytes), name, &error);
            if (!clip) throw std::runtime_error(error);
            clip->DecodeAheadOfLoad();
            return clip;
        });
    Registry::Register<AudioSource>("AudioSource")
        .Base<Behaviour>()
        .Field("clip", &AudioSource::m_Clip)
        .Field("loop", &AudioSource::m_Loop)
        .Field("volume", &AudioSource::m_Volume)
        .Field("pitch", &AudioSource::m_Pitch)
        .Field("playOnAwake", &AudioSource::m_PlayOnAwake)
        .Field("mute", &AudioSource::m_Mute)
        .Method("Play", &AudioSource::Play)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop);
    World::AddCreationHook(
        [](World& world) { world.AddOwnedSystem(std::make_unique<AudioSystem>(), AudioSystem::kOrder); });
}

}  // namespace lh
