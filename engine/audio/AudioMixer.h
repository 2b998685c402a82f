// AudioMixer: the software mixer. It plays any number of voices (a clip, a playhead, a
// volume, a pitch, a loop flag) into one float32 stereo stream at a fixed output rate.
//
// Threads: Render runs on the audio device's callback thread; every other function is for
// the main thread. One mutex guards the voices: Render holds it for one block (well under
// a millisecond), the main thread for single voice commands; nobody holds it across a
// decode or a file read (the audio worker decodes, and hands its chunks over without
// it). Clips and streams are released only on the main thread (Stop, Release), never
// inside Render.
//
// Without a device (headless runs, tests, no sound card) nothing calls Render; the owner
// calls Advance with the frame time instead, so playheads move and one-shots end exactly
// as they would with sound.
//
// Clips that are not in memory yet: a voice of a short clip whose decode has not finished
// waits, silent and with its playhead held, until the samples are there (the worker is
// asked for them first); a voice of a long clip reads it through its own AudioStream and
// waits the same way for the stream's first chunk after a start or a seek. Streams and
// decodes are only asked for while the mixer is live (SetLive: a device plays it), so null
// output decodes nothing.
//
// Edges: a voice fades in over a few milliseconds when it starts, fades out over the same
// time when it is stopped (the mixer keeps playing its tail after Stop), and a one-shot
// fades over its last milliseconds. A sound that is cut or restarted mid-wave (an engine
// loop played through and started again, a source stopped by its owner) therefore never
// leaves a step in the output, which a speaker plays as a click.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lh {

class AudioClip;
class AudioStream;

// Per-voice settings. Volume is clamped to [0, 1] and a pitch that is not a positive
// finite number is taken as 1, so bad values never reach the mix.
struct VoiceParams {
    float volume = 1;
    float pitch = 1;  // playback rate: 2 = an octave up and twice as fast
    bool loop = false;
    bool paused = false;
};

struct VoiceStatus {
    bool exists = false;  // false for an id that was stopped, released or never made
    bool ended = false;  // a one-shot played to its end (it stays until Release)
    double seconds = 0;  // playhead in clip seconds
};

class AudioMixer {
public:
    using VoiceId = uint64_t;  // 0 is never a voice
    static constexpr int kChannels = 2;

    static constexpr double kDeclickSeconds = 0.004;

    // outputRate in frames per second (48000 for the device); declickSeconds is the length
    // of the fades at a voice's edges (0 switches them off, for tests that read exact
    // samples at the start or end of a clip).
    explicit AudioMixer(int outputRate = 48000, double declickSeconds = kDeclickSeconds);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Frames per second of what Render writes.
    int outputRate() const { return m_OutputRate; }

    // Starts a voice at startSeconds into the clip (clamped to the clip; a one-shot started
    // at or past its end has ended at once). The mixer shares the clip until the voice is
    // stopped or released. Returns 0 for a null clip.
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, double startSeconds = 0);
    // Changes a live voice's settings; no effect on an unknown id.
    void SetParams(VoiceId id, const VoiceParams& params);
    // Moves the playhead to seconds (clamped to [0, length]); a one-shot moved before its
    // end plays again.
    void Seek(VoiceId id, double seconds);
    // Removes the voice at once (its id is unknown from now on); its sound fades out over the
    // de-click time and the clip is dropped by a later call on this thread. Unknown ids are
    // ignored.
    void Stop(VoiceId id);
    // A snapshot of the voice; the audio thread may move it on right after.
    VoiceStatus Status(VoiceId id) const;
    // Seconds of the voice's clip ready to play from its playhead: the rest of the clip
    // for one in memory, what the stream has decoded ahead for a long one (0 while it
    // waits for its first chunk or its decode). 0 for an unknown id. For tests and meters.
    double ReadySeconds(VoiceId id) const;
    // Voices that exist (playing, paused or ended but not yet released).
    int VoiceCount() const;

    // Audio thread: writes frames * 2 interleaved floats, every voice summed and passed
    // through the limiter, so no sample leaves [-1, 1]. out must not alias the mixer.
    void Render(float* out, int frames);
    // Main thread, no device: moves every unpaused playhead by seconds of real time
    // (times its pitch), looping and ending voices as Render would. Makes no sound.
    void Advance(double seconds);

    // Main thread: whether a device renders the mix. Going live starts the streams of the
    // long clips playing (from their playheads) and asks for the decodes of the short ones,
    // and so does every Start and Seek while live. Off at first.
    void SetLive(bool live);
    bool live() const;

    // The limiter's current gain (1 = untouched); for tests and meters.
    float LimiterGain() const;

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double position = 0;  // in clip frames
        float gain = 0;  // the gain reached at the end of the last block
        float edge = 0;  // the fade-in / fade-out envelope, 0 to 1
        bool ended = false;
        bool stopping = false;  // stopped: id is 0, the tail fades out, then ended
        // A long clip's reader, made when the voice first plays live.
        std::shared_ptr<AudioStream> stream;
        uint32_t gen = 0;  // the stream's generation this voice reads
        int64_t lap = 0;  // loops played since that generation began
        bool waiting = false;  // for the first chunk of gen
    };
    // Asks for what the voice needs to sound: its stream from the playhead, or its decode.
    void Prime(Voice& v);
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    static VoiceParams Sanitize(const VoiceParams& p);
    void MixVoice(Voice& v, float* out, int frames);
    // Drops the voices whose tail has faded; their clips go into released, to be freed after
    // the lock. Main thread only.
    void Reap(std::vector<std::shared_ptr<const void>>& released);
    void Limit(float* out, int frames);

    const int m_OutputRate;
    mutable std::mutex m_Mutex;
    std::vector<Voice> m_Voices;
    VoiceId m_NextId = 1;
    float m_LimiterGain = 1;
    float m_LimiterRelease;  // per-frame approach of the gain back to 1
    float m_EdgeStep;  // per-frame change of the edge envelope (1 = no fades)
    bool m_Live = false;
};

}  // namespace lh
