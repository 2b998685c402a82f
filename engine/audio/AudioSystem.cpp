#include "audio/AudioSystem.h"

#include <algorithm>

#include "audio/AudioClip.h"
#include "audio/AudioDevice.h"
#include "audio/AudioSource.h"
#include "audio/AudioStream.h"
#include "audio/AudioWorker.h"
#include "core/Log.h"
#include "core/Time.h"

namespace lh {

namespace {
bool& DeviceWanted() {
    static bool wanted = false;
    return wanted;
}
// The system of the world that exists now (one at a time); main thread only.
AudioSystem*& Current() {
    static AudioSystem* current = nullptr;
    return current;
}
}  // namespace

// A world made while the device is wanted opens it on its first frame rather than here:
// the world that shutting down makes in passing never runs one, and must not open it.
AudioSystem::AudioSystem() : m_Mixer(AudioDevice::kSampleRate) { Current() = this; }

AudioSystem::~AudioSystem() {
    m_Opening.reset();
    m_Device.reset();
    // The worker's streams and decodes belong to this world's sounds; a later world starts
    // it again.
    AudioWorker::Stop();
    if (Current() == this) Current() = nullptr;
    // Sources normally untrack themselves when their objects go; any left behind (a
    // world torn down mid-frame) must not reach a freed system.
    for (AudioSource* s : m_Sources) s->m_System = nullptr;
}

AudioSystem* AudioSystem::Get() { return World::Get().GetSystem<AudioSystem>(); }

int AudioSystem::DecodesPending() { return AudioClip::DecodesPending(); }

void AudioSystem::BeginOpening() {
    m_OutputChosen = true;
    if (m_Device || m_Opening) return;
    m_Opening = AudioDevice::OpenAsync(m_Mixer);
}

void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
    // Live first, so every stream and decode is asked for, then the callbacks start.
    m_Mixer.SetLive(true);
    device->Resume();
    m_Device = std::move(device);
}

bool AudioSystem::OpenDevice() {
    m_OutputChosen = true;
    if (m_Device) return true;
    std::unique_ptr<AudioDevice> device = std::move(m_Opening);
    if (!device) device = AudioDevice::OpenAsync(m_Mixer);
    if (device->Wait() != AudioDevice::State::Open) {
        Log::Warning("Audio: no sound device (" + device->error() + "); the game plays silently");
        return false;
    }
    UseDevice(std::move(device));
    return true;
}

void AudioSystem::SetDeviceWanted(bool wanted) {
    DeviceWanted() = wanted;
    AudioClip::SetDecodeAhead(wanted);
    if (wanted && Current() && !Current()->m_OutputChosen) Current()->BeginOpening();
}

void AudioSystem::CloseDevice() {
    m_OutputChosen = true;
    m_Opening.reset();
    m_Device.reset();
    m_Mixer.SetLive(false);
}

void AudioSystem::BeginFrame() {
    if (!m_OutputChosen && DeviceWanted()) BeginOpening();
    if (m_Opening) {
        switch (m_Opening->state()) {
            case AudioDevice::State::Opening: break;
            case AudioDevice::State::Open: UseDevice(std::move(m_Opening)); break;
            case AudioDevice::State::Failed:
                Log::Warning("Audio: no sound device (" + m_Opening->error() + "); the game plays silently");
                m_Opening.reset();
                break;
        }
    }
    if (!m_Device) m_Mixer.Advance(Time::unscaledDeltaTime());
    for (const std::string& line : AudioWorker::TakeMessages()) Log::Warning(line);
    if (AudioStream::TakeUnderrun()) {
        static bool told = false;  // once a run: the reason is the machine, not the clip
        if (!told) Log::Warning("Audio: a streamed clip was not decoded in time; it played silence for the gap");
        told = true;
    }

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
