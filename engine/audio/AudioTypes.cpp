// Registration of the audio module's component types, loaders and systems.
#include "app/EngineTypes.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "io/ResourceStore.h"
#include "scene/Registry.h"

namespace lh {

void RegisterAudioTypes() {
    ResourceStore::RegisterLoader<AudioClip>(&AudioClip::LoadFromStore);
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
    World::AddCreationHook([](World& world) { world.AddOwnedSystem(std::make_unique<AudioSystem>(), AudioSystem::kOrder); });
}

}  // namespace lh
