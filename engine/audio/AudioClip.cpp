#include "audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "io/ResourceStore.h"

namespace lh {

namespace {

// Read-only memory behind libsndfile's virtual I/O.
struct MemoryFile {
    const uint8_t* bytes;
    sf_count_t size;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size;
    sf_count_t to = base + offset;
    if (to < 0 || to > m->size) return -1;
    m->pos = to;
    return to;
}

sf_count_t MemRead(void* dst, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, m->size - m->pos));
    if (n > 0) std::memcpy(dst, m->bytes + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

uint32_t ReadLe32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// libsndfile decodes what is there of a cut-off file and shortens it without an error, so
// the containers are checked for completeness first: a clip that silently lost its end
// would shorten every one-shot that relies on its length.
bool CheckWavComplete(const uint8_t* b, size_t size, std::string& error) {
    size_t p = 12;
    while (p + 8 <= size) {
        uint32_t chunk = ReadLe32(b + p + 4);
        if (std::memcmp(b + p, "data", 4) == 0) {
            if (chunk > size - p - 8 && chunk != 0xFFFFFFFFu) {
                error = "truncated: the data chunk holds " + std::to_string(size - p - 8) + " of " +
                    std::to_string(chunk) + " bytes";
                return false;
            }
            return true;
        }
        p += 8 + static_cast<size_t>(chunk) + (chunk & 1);
    }
    error = "no data chunk";
    return false;
}

bool CheckOggComplete(const uint8_t* b, size_t size, std::string& error) {
    // Walk the pages from the start; the last whole page must end the stream.
    size_t p = 0;
    bool sawEnd = false;
    while (p < size) {
        if (size - p < 27 || std::memcmp(b + p, "OggS", 4) != 0) {
            error = "truncated or damaged Ogg page at byte " + std::to_string(p);
            return false;
        }
        uint8_t headerType = b[p + 5];
        size_t segments = b[p + 26];
        if (size - p < 27 + segments) {
            error = "truncated Ogg page header at byte " + std::to_string(p);
            return false;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += b[p + 27 + i];
        size_t pageSize = 27 + segments + body;
        if (size - p < pageSize) {
            error = "truncated: the last Ogg page is cut off";
            return false;
        }
        sawEnd = (headerType & 0x04) != 0;
        p += pageSize;
    }
    if (!sawEnd) {
        error = "truncated: the Ogg stream has no end page";
        return false;
    }
    return true;
}

std::shared_ptr<AudioClip> DecodeWhole(const uint8_t* bytes, size_t size, std::string name, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!bytes || size == 0) return fail("empty file");

    std::string why;
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
        if (!CheckWavComplete(bytes, size, why)) return fail(why);
    } else if (size >= 4 && std::memcmp(bytes, "OggS", 4) == 0) {
        if (!CheckOggComplete(bytes, size, why)) return fail(why);
    }

    MemoryFile file{bytes, static_cast<sf_count_t>(size)};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) return fail(std::string("not a readable sound file: ") + sf_strerror(nullptr));
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{sf};

    if (info.channels < 1 || info.channels > AudioClip::kMaxChannels)
        return fail("unsupported channel count " + std::to_string(info.channels));
    if (info.samplerate < 1000 || info.samplerate > 384000)
        return fail("unsupported sample rate " + std::to_string(info.samplerate));
    if (info.frames < 0 || static_cast<double>(info.frames) > AudioClip::kMaxSeconds * info.samplerate)
        return fail("implausible length of " + std::to_string(info.frames) + " frames");

    // Read whole rather than trusting the header's count: some encoders write none, and a
    // damaged header may claim far more than the file could hold (so the reservation is
    // bounded by the file's size too).
    sf_command(sf, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(std::min<sf_count_t>(info.frames, static_cast<sf_count_t>(size) * 16)) *
                    info.channels);
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    const sf_count_t maxFrames = static_cast<sf_count_t>(AudioClip::kMaxSeconds * info.samplerate);
    sf_count_t total = 0;
    for (;;) {
        sf_count_t got = sf_readf_float(sf, block.data(), 4096);
        if (got <= 0) break;
        total += got;
        if (total > maxFrames) return fail("longer than " + std::to_string(int(AudioClip::kMaxSeconds)) + " s");
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
    }
    if (sf_error(sf) != SF_ERR_NO_ERROR) return fail(std::string("decode error: ") + sf_strerror(sf));
    if (info.frames > 0 && total < info.frames)
        return fail("truncated: decoded " + std::to_string(total) + " of " + std::to_string(info.frames) + " frames");
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0;  // a float WAV may carry NaNs; never let them reach the mix

    return AudioClip::FromSamples(std::move(samples), info.channels, info.samplerate, std::move(name), error);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(const uint8_t* bytes, size_t size, std::string name, std::string* error) {
    try {
        return DecodeWhole(bytes, size, std::move(name), error);
    } catch (const std::bad_alloc&) {
        if (error) *error = "out of memory while decoding";
        return nullptr;
    }
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> samples, int channels, int sampleRate,
                                                  std::string name, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (channels < 1 || channels > kMaxChannels) return fail("unsupported channel count " + std::to_string(channels));
    if (sampleRate <= 0) return fail("sample rate must be positive");
    if (samples.size() % static_cast<size_t>(channels) != 0) return fail("not a whole number of frames");
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_Name = std::move(name);
    clip->m_Channels = channels;
    clip->m_SampleRate = sampleRate;
    clip->m_Frames = static_cast<int64_t>(samples.size() / static_cast<size_t>(channels));
    clip->m_Samples = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromStore(const std::string& gamePath) {
    for (const char* ext : {".ogg", ".wav"}) {
        std::string file = "Resources/" + gamePath + ext;
        auto bytes = ResourceStore::ReadBytes(file);
        if (!bytes) continue;
        std::string error;
        auto clip = Decode(bytes->data(), bytes->size(), gamePath, &error);
        if (!clip) throw std::runtime_error(file + ": " + error);
        return clip;
    }
    return nullptr;
}

}  // namespace lh
