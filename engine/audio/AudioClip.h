// AudioClip: a whole sound decoded to 32-bit float PCM, interleaved by channel.
//
// Clips are immutable once made and shared: the resource store caches one per game path
// ("Audios/button_press" from Resources/Audios/button_press.ogg, else .wav) and every
// voice playing it holds a reference, so a clip outlives the sources that dropped it
// while it still sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lh {

class AudioClip {
public:
    // Longest clip accepted, in seconds; a header claiming more is treated as corrupt.
    static constexpr double kMaxSeconds = 30 * 60;
    static constexpr int kMaxChannels = 8;

    // Decodes a whole WAV, OGG (Vorbis) or FLAC file held in memory. Returns null and sets
    // *error (when given) to a one-line reason for an unreadable, corrupt or truncated
    // file; nothing of a failed decode is kept. The bytes are not retained.
    static std::shared_ptr<AudioClip> Decode(const uint8_t* bytes, size_t size, std::string name,
                                             std::string* error = nullptr);

    // A clip from samples already in hand (synthesised sounds, tests). samples holds
    // frames * channels floats, interleaved. Null, with *error set, when channels is not
    // 1..kMaxChannels, sampleRate is not positive or the count is not a whole number of frames.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<float> samples, int channels, int sampleRate,
                                                  std::string name, std::string* error = nullptr);

    // Reads "Resources/<gamePath>.ogg", else ".wav", from the resource store. Null if
    // neither exists; throws std::runtime_error with the file and reason if one exists but
    // cannot be decoded (the resource store logs it as one line). The loader of AudioClip.
    static std::shared_ptr<AudioClip> LoadFromStore(const std::string& gamePath);

    const std::string& name() const { return m_Name; }
    int channels() const { return m_Channels; }
    int sampleRate() const { return m_SampleRate; }  // frames per second
    int64_t frames() const { return m_Frames; }  // samples per channel
    double length() const { return static_cast<double>(m_Frames) / m_SampleRate; }  // seconds
    // frames() * channels() floats in [-1, 1], interleaved.
    const float* data() const { return m_Samples.data(); }

private:
    AudioClip() = default;
    std::string m_Name;
    int m_Channels = 1;
    int m_SampleRate = 48000;
    int64_t m_Frames = 0;
    std::vector<float> m_Samples;
};

}  // namespace lh
