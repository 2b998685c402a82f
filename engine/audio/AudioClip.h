// AudioClip: a sound, known by its header at once and played as 32-bit float PCM,
// interleaved by channel.
//
// Clips are immutable in what they sound like and shared: the resource store caches one
// per game path ("Audios/button_press" from Resources/Audios/button_press.ogg, else .wav)
// and every voice playing it holds a reference, so a clip outlives the sources that
// dropped it while it still sounds.
//
// Loading reads only the file's header (channels, rate, length) and keeps the encoded
// bytes; nothing is decoded on the thread that loads it:
// - a short clip (under kStreamSeconds) is decoded whole on the audio worker thread,
//   queued when it is loaded while sound output is wanted, or when it is first played;
//   its samples appear, complete, once that decode is done (decoded()).
// - a long clip (music, long ambient loops) is never decoded whole: every voice playing it
//   reads it through an AudioStream, which the worker decodes a little ahead of the mixer.
// Runs without sound output (headless, tests) decode nothing at all.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lh {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    // Longest clip accepted, in seconds; a header claiming more is treated as corrupt.
    static constexpr double kMaxSeconds = 30 * 60;
    static constexpr int kMaxChannels = 8;
    // Clips this long or longer stream. The game's music (20 s and more) and its long
    // ambient loops (rain, snoring: 8 s) stream; every one-shot and the short loops that
    // are restarted, seeked and pitched all the time (engines 4 s, the conveyor 4.5 s) stay
    // whole, so they start and seek on the very next sample. A 5 s stereo clip is 1.9 MB of
    // floats and decodes in a few milliseconds on the worker.
    static constexpr double kStreamSeconds = 5.0;

    // Decodes a whole WAV, OGG (Vorbis) or FLAC file held in memory, now, on this thread.
    // Returns null and sets *error (when given) to a one-line reason for an unreadable,
    // corrupt or truncated file; nothing of a failed decode is kept. The bytes are not
    // retained.
    static std::shared_ptr<AudioClip> Decode(const uint8_t* bytes, size_t size, std::string name,
                                             std::string* error = nullptr);

    // Reads the header of an encoded file and keeps the bytes for a later decode (short
    // clips) or for streaming (long ones). Null, with *error set, for the same unreadable,
    // corrupt or truncated files Decode refuses (the containers' completeness is checked
    // here, without decoding). A file whose header gives no length is decoded at once.
    static std::shared_ptr<AudioClip> Open(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string name,
                                           std::string* error = nullptr);

    // A clip from samples already in hand (synthesised sounds, tests). samples holds
    // frames * channels floats, interleaved. Null, with *error set, when channels is not
    // 1..kMaxChannels, sampleRate is not positive or the count is not a whole number of frames.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<float> samples, int channels, int sampleRate,
                                                  std::string name, std::string* error = nullptr);

    // Reads "Resources/<gamePath>.ogg", else ".wav", from the resource store and opens it
    // (header only). Null if neither exists; throws std::runtime_error with the file and
    // reason if one exists but is unreadable (the resource store logs it as one line). The
    // loader of AudioClip; queues the decode of a short clip when decoding ahead is on.
    static std::shared_ptr<AudioClip> LoadFromStore(const std::string& gamePath);

    const std::string& name() const { return m_Name; }
    int channels() const { return m_Channels; }
    int sampleRate() const { return m_SampleRate; }  // frames per second
    int64_t frames() const { return m_Frames; }  // samples per channel, from the header
    double length() const { return static_cast<double>(m_Frames) / m_SampleRate; }  // seconds

    // True for a long clip that is played through streams and never decoded whole.
    bool streamed() const { return m_Streamed; }
    // True once the whole samples are in memory (at once for FromSamples and Decode).
    bool decoded() const { return m_State.load(std::memory_order_acquire) == kReady; }
    // True when the deferred decode failed; the clip then plays as silence of its length.
    bool decodeFailed() const { return m_State.load(std::memory_order_acquire) == kFailed; }
    // frames() * channels() floats in [-1, 1], interleaved; null until decoded() (always
    // null for a streamed clip).
    const float* data() const { return decoded() ? m_Samples.data() : nullptr; }

    // Queues the whole decode on the audio worker, unless done, failed, queued or
    // streamed. urgent puts it first in the queue (a voice is waiting for it). Any thread
    // but the mixer's.
    void RequestDecode(bool urgent = false) const;
    // Queues the decode (as RequestDecode) when clips decode ahead, and keeps the
    // asynchronous scene load that is reading this clip's reference at 0.9 until the clip
    // is decoded (or failed), so the scene's first frame has its sounds ready.
    void DecodeAheadOfLoad() const;
    // Decodes now on this thread if the worker has not (or waits for the worker's decode in
    // progress); true when the samples are there. For tools and tests; not for the frame.
    bool DecodeNow() const;
    // The encoded file (null for clips made from samples); streams read it.
    const std::shared_ptr<const std::vector<uint8_t>>& encoded() const { return m_Encoded; }

    // Whether loading a clip queues its decode at once (on while sound output is wanted,
    // so short clips are ready before they are first played). Off by default.
    static void SetDecodeAhead(bool on);
    static bool DecodeAhead();
    // Whole decodes queued or running on the worker. A scene loader holds its loading
    // screen until this is 0.
    static int DecodesPending();
    // Whole decodes run since the process started, on any thread (tests, benchmarks).
    static uint64_t DecodeCount();

private:
    friend class AudioWorker;
    enum : int { kUndecoded, kQueued, kReady, kFailed };
    AudioClip() = default;
    // The whole decode of a deferred clip; the caller holds m_DecodeMutex.
    void DecodeLocked() const;

    std::string m_Name;
    int m_Channels = 1;
    int m_SampleRate = 48000;
    int64_t m_Frames = 0;
    bool m_Streamed = false;
    std::shared_ptr<const std::vector<uint8_t>> m_Encoded;
    // Written once, by whoever decodes, before m_State becomes kReady (release).
    mutable std::vector<float> m_Samples;
    mutable std::atomic<int> m_State{kUndecoded};
    mutable std::mutex m_DecodeMutex;  // held across a decode; never by the mixer
};

}  // namespace lh
