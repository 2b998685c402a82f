// WAV files made in memory for the audio and bundle tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lh::test {

// A 16-bit PCM WAV built byte by byte, so decoders are checked against the format itself
// rather than against the library that reads it. `claimedDataBytes` overrides the size the
// data chunk claims (0: the true size).
inline std::string MakeWav(const std::vector<int16_t>& interleaved, int channels, int rate,
                           uint32_t claimedDataBytes = 0) {
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    uint32_t dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    std::string w = "RIFF";
    le(w, 36 + dataBytes, 4);
    w += "WAVEfmt ";
    le(w, 16, 4);
    le(w, 1, 2);  // PCM
    le(w, channels, 2);
    le(w, rate, 4);
    le(w, rate * channels * 2, 4);
    le(w, channels * 2, 2);
    le(w, 16, 2);
    w += "data";
    le(w, claimedDataBytes ? claimedDataBytes : dataBytes, 4);
    for (int16_t s : interleaved) le(w, static_cast<uint16_t>(s), 2);
    return w;
}

// A mono 16-bit WAV file of `frames` silent frames at 8000 Hz.
inline std::string MakeWav(uint32_t frames) { return MakeWav(std::vector<int16_t>(frames, 0), 1, 8000); }

}  // namespace lh::test
