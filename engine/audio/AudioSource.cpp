/*
 * Turns play, pause, seek and setting changes on one scene object into commands for a voice in the
 * shared mixer. The source keeps its own settings and state and resends the whole set after a
 * change. While it holds a voice it is also tracked by the audio system, whose polling returns a
 * finished one-shot to the stopped state. Without a voice, a separate start time holds where the
 * next play begins.
 */
#include "audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "core/SceneObject.h"

namespace lh {

namespace {
std::string Where(const Component* c) {
    return c->gameObject() ? "\"" + c->gameObject()->Path() + "\"" : "a detached object";
}
}  // namespace

AudioMixer* AudioSource::Mixer() const { return m_System ? &m_System->mixer() : nullptr; }

// Muting sends volume 0 and leaves m_Volume alone, so unmuting brings back the old level. Pausing
// travels the same way, as a flag derived from m_State, so m_State has to change before PushParams
// runs.
VoiceParams AudioSource::Params() const {
    VoiceParams p;
    p.volume = m_Mute ? 0.0f : m_Volume;
    p.pitch = m_Pitch;
    p.loop = m_Loop;
    p.paused = m_State == State::Paused;
    return p;
}

void AudioSource::PushParams() {
    if (m_Voice)
        if (AudioMixer* m = Mixer()) m->SetParams(m_Voice, Params());
}

// Leaves m_StartTime as it is, which lets Play drop the old voice and still start from a time set
// while stopped; Stop and PollVoice clear it themselves.
void AudioSource::ReleaseVoice() {
    if (m_Voice) {
        if (AudioMixer* m = Mixer()) m->Stop(m_Voice);
        if (m_System) m_System->Untrack(this);
    }
    m_Voice = 0;
    m_State = State::Stopped;
}

// An ended one-shot keeps its mixer voice until it is released here. ReleaseVoice also calls
// Untrack, so the system's tracked sources change during this call.
void AudioSource::PollVoice() {
    if (!m_Voice) return;
    AudioMixer* m = Mixer();
    VoiceStatus s = m ? m->Status(m_Voice) : VoiceStatus{};
    if (!s.exists || s.ended) {
        ReleaseVoice();
        m_StartTime = 0;
    }
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_Clip.asset) return;
    Stop();
    m_Clip.name = clip ? clip->name() : std::string();
    m_Clip.asset = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    PushParams();
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("AudioSource on " + Where(this) + ": volume must be a finite number; kept " +
                     std::to_string(m_Volume));
        return;
    }
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    PushParams();
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0) {
        Log::Warning("AudioSource on " + Where(this) + ": pitch must be positive; kept " + std::to_string(m_Pitch));
        return;
    }
    m_Pitch = pitch;
    PushParams();
}

void AudioSource::SetMute(bool mute) {
    m_Mute = mute;
    PushParams();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on " + Where(this) + ": cannot play a disabled audio source");
        return;
    }
    if (!m_System) m_System = AudioSystem::Get();
    AudioMixer* m = Mixer();
    if (!m || !m_Clip.asset) return;
    // Must come before the state and id are set, because it resets both.
    ReleaseVoice();
    m_State = State::Playing;
    m_Voice = m->Start(m_Clip.asset, Params(), m_StartTime);
    m_StartTime = 0;
    m_System->Track(this);
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    m_State = State::Paused;
    PushParams();
}

void AudioSource::UnPause() {
    if (m_State != State::Paused) return;
    m_State = State::Playing;
    PushParams();
}

void AudioSource::Stop() {
    ReleaseVoice();
    m_StartTime = 0;
}

bool AudioSource::isPlaying() const {
    if (m_State != State::Playing || !m_Voice) return false;
    AudioMixer* m = Mixer();
    if (!m) return false;
    VoiceStatus s = m->Status(m_Voice);
    return s.exists && !s.ended;
}

float AudioSource::time() const {
    if (!m_Voice) return m_StartTime;
    AudioMixer* m = Mixer();
    VoiceStatus s = m ? m->Status(m_Voice) : VoiceStatus{};
    // An ended voice that has not been polled yet reads 0, the same value m_StartTime gives after
    // PollVoice.
    return (s.exists && !s.ended) ? static_cast<float>(s.seconds) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds)) {
        Log::Warning("AudioSource on " + Where(this) + ": time must be a finite number");
        return;
    }
    // Without a clip the length is 0, so the requested time becomes 0.
    float length = m_Clip.asset ? static_cast<float>(m_Clip.asset->length()) : 0.0f;
    seconds = std::clamp(seconds, 0.0f, length);
    if (m_Voice) {
        if (AudioMixer* m = Mixer()) m->Seek(m_Voice, seconds);
    } else {
        m_StartTime = seconds;
    }
}

void AudioSource::Awake() {
    m_System = AudioSystem::Get();
    // Content values bypass the setters; hold them to the same rules.
    if (!std::isfinite(m_Volume)) m_Volume = 1;
    // std::clamp hands NaN back unchanged, so the finite test has to come first.
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    if (!std::isfinite(m_Pitch) || m_Pitch <= 0) {
        Log::Warning("AudioSource on " + Where(this) + ": pitch " + std::to_string(m_Pitch) +
                     " is not positive; using 1");
        m_Pitch = 1;
    }
}

void AudioSource::OnEnable() {
    if (m_PlayOnAwake && m_Clip.asset) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseVoice(); }

}  // namespace lh
