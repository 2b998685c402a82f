#include "audio/AudioSystem.h"

#include <algorithm>

#include "audio/AudioDevice.h"
#include "audio/AudioSource.h"
#include "core/Log.h"
#include "core/Time.h"

namespace lh {

AudioSystem::AudioSystem() : m_Mixer(AudioDevice::kSampleRate) {}

AudioSystem::~AudioSystem() {
    m_Device.reset();
    // Sources normally untrack themselves when their objects go; any left behind (a
    // world torn down mid-frame) must not reach a freed system.
    for (AudioSource* s : m_Sources) s->m_System = nullptr;
}

AudioSystem* AudioSystem::Get() { return World::Get().GetSystem<AudioSystem>(); }

bool AudioSystem::OpenDevice() {
    m_OutputChosen = true;
    if (m_Device) return true;
    std::string error;
    m_Device = AudioDevice::Open(m_Mixer, &error);
    if (!m_Device) {
        Log::Warning("Audio: no sound device (" + error + "); the game plays silently");
        return false;
    }
    return true;
}

namespace {
bool& DeviceWanted() {
    static bool wanted = false;
    return wanted;
}
}  // namespace

void AudioSystem::SetDeviceWanted(bool wanted) { DeviceWanted() = wanted; }

void AudioSystem::CloseDevice() {
    m_OutputChosen = true;
    m_Device.reset();
}

void AudioSystem::BeginFrame() {
    if (!m_OutputChosen) {
        m_OutputChosen = true;
        if (DeviceWanted()) OpenDevice();
    }
    if (!m_Device) m_Mixer.Advance(Time::unscaledDeltaTime());

    // A source may stop (and untrack) itself while being told its voice ended.
    std::vector<AudioSource*> sources = m_Sources;
    for (AudioSource* s : sources)
        if (std::find(m_Sources.begin(), m_Sources.end(), s) != m_Sources.end()) s->PollVoice();
}

void AudioSystem::Track(AudioSource* source) {
    if (std::find(m_Sources.begin(), m_Sources.end(), source) == m_Sources.end()) m_Sources.push_back(source);
}

void AudioSystem::Untrack(AudioSource* source) {
    auto it = std::find(m_Sources.begin(), m_Sources.end(), source);
    if (it != m_Sources.end()) m_Sources.erase(it);
}

}  // namespace lh
