// AudioSource: plays one clip on its object through the world's mixer.
//
//   auto* s = obj->AddComponent<AudioSource>();
//   s->SetClip(ResourceStore::Load<AudioClip>("Audios/button_press"));
//   s->Play();
//
// A source has at most one voice. It is playing from Play until Stop, Pause, the end of
// a one-shot, or until it is disabled, deactivated or destroyed (each of which stops it).
// Audio runs on unscaled time: sources go on at time scale 0.
#pragma once

#include <memory>

#include "audio/AudioClip.h"
#include "audio/AudioMixer.h"
#include "core/Component.h"
#include "scene/AssetRef.h"

namespace lh {

class AudioSystem;

class AudioSource final : public Behaviour {
public:
    AudioSource() = default;

    // The clip is shared with the resource store. Changing it stops the source.
    const std::shared_ptr<AudioClip>& clip() const { return m_Clip.asset; }
    void SetClip(std::shared_ptr<AudioClip> clip);

    bool loop() const { return m_Loop; }
    // Takes effect at once, also on the voice playing.
    void SetLoop(bool loop);
    float volume() const { return m_Volume; }
    // Clamped to [0, 1]; a non-finite value is refused with a log line.
    void SetVolume(float volume);
    float pitch() const { return m_Pitch; }
    // Playback rate (1 = as recorded). Must be a positive finite number; anything else is
    // refused with a log line and the last pitch kept.
    void SetPitch(float pitch);
    bool mute() const { return m_Mute; }
    // A muted source plays on silently (its position keeps moving).
    void SetMute(bool mute);
    // When on, the source plays its clip each time it is switched on (its creation included).
    bool playOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool value) { m_PlayOnAwake = value; }

    // Starts the clip from the start time (0, or what SetTime set while stopped); restarts
    // it if it is playing or paused. Refused with a warning on a source that is disabled or
    // whose object is inactive; does nothing without a clip.
    void Play();
    // Holds the playhead; UnPause goes on from there. No effect unless playing.
    void Pause();
    void UnPause();
    // Ends playback and forgets the position.
    void Stop();

    // False once a one-shot has ended, and while paused or stopped.
    bool isPlaying() const;
    // True between Pause and UnPause (or Stop, Play).
    bool isPaused() const { return m_State == State::Paused; }

    // Seconds into the clip: the playhead while playing or paused, else the time the next
    // Play starts at.
    float time() const;
    // Moves the playhead (playing or paused) or sets where the next Play starts (stopped).
    // Clamped to [0, clip length]; non-finite values are refused.
    void SetTime(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    friend void RegisterAudioTypes();
    enum class State { Stopped, Playing, Paused };

    AudioMixer* Mixer() const;
    VoiceParams Params() const;
    void PushParams();
    void ReleaseVoice();
    void PollVoice();  // from the system: a one-shot that ended becomes stopped

    // Content fields.
    AssetRef<AudioClip> m_Clip;
    bool m_Loop = false;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_PlayOnAwake = true;
    bool m_Mute = false;

    State m_State = State::Stopped;
    AudioMixer::VoiceId m_Voice = 0;
    float m_StartTime = 0;
    AudioSystem* m_System = nullptr;  // taken in Awake; the system outlives the world's objects
};

}  // namespace lh
