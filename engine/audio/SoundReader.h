// SoundReader: libsndfile over a sound file held in memory, shared by the whole decode of
// a clip and by the streams that decode a long one piece by piece. Internal to the audio
// module.
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/AudioClip.h"

namespace lh::audio_detail {

// Read-only memory behind libsndfile's virtual I/O.
struct MemoryFile {
    const uint8_t* bytes;
    sf_count_t size;
    sf_count_t pos = 0;
};

inline sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

inline sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size;
    sf_count_t to = base + offset;
    if (to < 0 || to > m->size) return -1;
    m->pos = to;
    return to;
}

inline sf_count_t MemRead(void* dst, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, m->size - m->pos));
    if (n > 0) std::memcpy(dst, m->bytes + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}

inline sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
inline sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// The formats the mixer takes; false with why set.
inline bool CheckFormat(int channels, int rate, int64_t frames, std::string& why) {
    if (channels < 1 || channels > AudioClip::kMaxChannels) {
        why = "unsupported channel count " + std::to_string(channels);
        return false;
    }
    if (rate < 1000 || rate > 384000) {
        why = "unsupported sample rate " + std::to_string(rate);
        return false;
    }
    if (frames < 0 || static_cast<double>(frames) > AudioClip::kMaxSeconds * rate) {
        why = "implausible length of " + std::to_string(frames) + " frames";
        return false;
    }
    return true;
}

// An open libsndfile reader over bytes in memory.
struct SoundReader {
    MemoryFile file;
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = nullptr;
    SoundReader(const uint8_t* bytes, size_t size) : file{bytes, static_cast<sf_count_t>(size)} {}
    ~SoundReader() {
        if (sf) sf_close(sf);
    }
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;

    // Opens and checks the header; false with why set.
    bool Open(std::string& why) {
        sf = sf_open_virtual(&io, SFM_READ, &info, &file);
        if (!sf) {
            why = std::string("not a readable sound file: ") + sf_strerror(nullptr);
            return false;
        }
        if (!CheckFormat(info.channels, info.samplerate, info.frames, why)) return false;
        sf_command(sf, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
        return true;
    }

    // Reads to the end. Reads whole rather than trusting the header's count: some encoders
    // write none, and a damaged header may claim far more than the file could hold (so the
    // reservation is bounded by the file's size too).
    bool ReadAll(std::vector<float>& samples, std::string& why) {
        samples.reserve(static_cast<size_t>(std::min<sf_count_t>(info.frames, file.size * 16)) * info.channels);
        std::vector<float> block(4096 * static_cast<size_t>(info.channels));
        const sf_count_t maxFrames = static_cast<sf_count_t>(AudioClip::kMaxSeconds * info.samplerate);
        sf_count_t total = 0;
        for (;;) {
            sf_count_t got = sf_readf_float(sf, block.data(), 4096);
            if (got <= 0) break;
            total += got;
            if (total > maxFrames) {
                why = "longer than " + std::to_string(int(AudioClip::kMaxSeconds)) + " s";
                return false;
            }
            samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
        }
        if (sf_error(sf) != SF_ERR_NO_ERROR) {
            why = std::string("decode error: ") + sf_strerror(sf);
            return false;
        }
        if (info.frames > 0 && total < info.frames) {
            why = "truncated: decoded " + std::to_string(total) + " of " + std::to_string(info.frames) + " frames";
            return false;
        }
        for (float& s : samples)
            if (!std::isfinite(s)) s = 0;  // a float WAV may carry NaNs; never let them reach the mix
        return true;
    }
};

}  // namespace lh::audio_detail
