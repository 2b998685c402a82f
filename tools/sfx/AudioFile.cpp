// Ogg Vorbis encoding and audio decoding through libsndfile, in memory.
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "Synth.h"

namespace lh::sfx {
namespace {

// A growable byte buffer behind libsndfile's virtual I/O.
struct Memory {
    std::vector<unsigned char> bytes;
    // Shared by reads, writes and seeks. It may point past the end of bytes after a seek: MemRead
    // then yields nothing, and MemWrite fills the gap with zeros.
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes.size()); }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<Memory*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : MemLength(user);
    const sf_count_t to = base + offset;
    if (to < 0) return -1;
    m->pos = to;
    return to;
}

sf_count_t MemRead(void* dst, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    const sf_count_t size = MemLength(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - m->pos));
    if (n > 0) std::memcpy(dst, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
    m->pos += n;
    return n;
}

sf_count_t MemWrite(const void* src, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    const auto end = static_cast<std::size_t>(m->pos + count);
    // Grows but never shrinks, so a write after a seek back overwrites earlier bytes without
    // losing what follows. Writing 4 bytes at position 10 of a 12-byte buffer makes it 14 bytes
    // long.
    if (end > m->bytes.size()) m->bytes.resize(end);
    std::memcpy(m->bytes.data() + m->pos, src, static_cast<std::size_t>(count));
    m->pos += count;
    return count;
}

sf_count_t MemTell(void* user) { return static_cast<Memory*>(user)->pos; }

SF_VIRTUAL_IO MemoryIo() { return SF_VIRTUAL_IO{MemLength, MemSeek, MemRead, MemWrite, MemTell}; }

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// Ogg page CRC: polynomial 0x04C11DB7, no reflection, zero initial value.
std::uint32_t OggCrc(const unsigned char* data, std::size_t size) {
    // Built once, on the first call. Entry i is the remainder after shifting byte i through eight
    // bit steps; entry 1, for example, reaches the top bit after seven shifts and ends as the
    // polynomial itself.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// libsndfile gives each Ogg stream a random serial number. The number only has to be unique
// within one file, so a fixed one (and the page checksums to match) makes the bytes reproducible.
void FixOggSerial(std::vector<unsigned char>& b) {
    constexpr std::uint32_t kSerial = 0x4C480001;
    std::size_t p = 0;
    // A page is a 27-byte header whose last byte counts the segments, then one length byte per
    // segment, then the body. Two segments of 255 and 10 bytes give 27 + 2 + 265 = 294 bytes,
    // which is where the next page must start.
    while (p + 27 <= b.size()) {
        if (std::memcmp(&b[p], "OggS", 4) != 0) throw std::runtime_error("encoder wrote a malformed Ogg page");
        const std::size_t segments = b[p + 26];
        if (p + 27 + segments > b.size()) throw std::runtime_error("encoder wrote a truncated Ogg page");
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += b[p + 27 + i];
        const std::size_t size = 27 + segments + body;
        if (p + size > b.size()) throw std::runtime_error("encoder wrote a truncated Ogg page");
        // The serial sits at offset 14 and the checksum at 22, both least significant byte first.
        // The checksum is defined over the page with its own field zeroed, so the zeros must be in
        // place before OggCrc runs.
        for (int i = 0; i < 4; ++i) {
            b[p + 14 + i] = static_cast<unsigned char>(kSerial >> (8 * i));
            b[p + 22 + i] = 0;
        }
        const std::uint32_t crc = OggCrc(&b[p], size);
        for (int i = 0; i < 4; ++i) b[p + 22 + i] = static_cast<unsigned char>(crc >> (8 * i));
        p += size;
    }
    if (p != b.size()) throw std::runtime_error("encoder wrote trailing bytes after the last Ogg page");
}

std::vector<float> DecodeOpen(SNDFILE* raw, const SF_INFO& info, const std::string& what, int* sampleRate) {
    // Takes ownership at once, so the handle is closed on the throwing paths too; a null handle
    // from a failed open is not passed to sf_close.
    SndfilePtr file(raw);
    if (!file) throw std::runtime_error(what + ": cannot decode: " + sf_strerror(nullptr));
    if (info.channels < 1 || info.frames < 0) throw std::runtime_error(what + ": not a sound file");
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(file.get(), frames.data(), info.frames);
    frames.resize(static_cast<std::size_t>(std::max<sf_count_t>(0, got)) * info.channels);
    std::vector<float> mono(frames.size() / info.channels);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0.0f;
        for (int c = 0; c < info.channels; ++c) sum += frames[i * info.channels + c];
        mono[i] = sum / static_cast<float>(info.channels);
    }
    if (sampleRate) *sampleRate = info.samplerate;
    return mono;
}

}  // namespace

std::vector<unsigned char> EncodeOgg(const std::vector<float>& samples, int sampleRate, int channels) {
    Memory mem;
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    {
        // The inner scope closes the encoder before the buffer is used, because sf_close writes
        // the last pages. FixOggSerial would otherwise walk an incomplete stream.
        SndfilePtr file(sf_open_virtual(&io, SFM_WRITE, &info, &mem));
        if (!file)
            throw std::runtime_error(std::string("cannot start the Ogg Vorbis encoder: ") + sf_strerror(nullptr));
        double quality = 0.6;  // 0..1; clean enough for soft tones and noise beds at small sizes
        // Has to come before the first write, when the encoder is set up.
        sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
        const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
        if (sf_writef_float(file.get(), samples.data(), frames) != frames)
            throw std::runtime_error(std::string("Ogg Vorbis encoding failed: ") + sf_strerror(file.get()));
    }
    FixOggSerial(mem.bytes);
    return mem.bytes;
}

std::vector<float> DecodeAudio(const std::vector<unsigned char>& bytes, int* sampleRate) {
    Memory mem{bytes, 0};
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    SNDFILE* raw = sf_open_virtual(&io, SFM_READ, &info, &mem);
    return DecodeOpen(raw, info, "audio data", sampleRate);
}

// Adds a delayed copy of the mono signal to the left channel and subtracts it from the right, so
// that the average of the two is the mono input again. A sample of 0.4 with a delayed 0.2 and
// width 0.5 gives 0.5 and 0.3.
std::vector<float> Widen(const std::vector<float>& mono, double width, bool loop) {
    constexpr double kDelaySeconds = 0.011;
    const std::size_t n = mono.size();
    const auto delay = static_cast<std::size_t>(kDelaySeconds * kSampleRate);
    std::vector<float> out(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        float side = 0.0f;
        // For the first samples there is no earlier input. A loop takes them from its own end, so
        // the delayed copy runs on across the wrap; otherwise the side stays silent.
        if (i >= delay) side = mono[i - delay];
        else if (loop && n > delay) side = mono[n - delay + i];
        const auto w = static_cast<float>(width);
        out[2 * i] = mono[i] + w * side;
        out[2 * i + 1] = mono[i] - w * side;
    }
    return out;
}

// Looks at the channels one by one instead of going through DecodeAudio, whose mono mix would
// cancel the side signal and hide a channel's peak. Silence returns -200.
double EncodedPeakDb(const std::vector<unsigned char>& bytes) {
    Memory mem{bytes, 0};
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    SndfilePtr file(sf_open_virtual(&io, SFM_READ, &info, &mem));
    if (!file || info.channels < 1) throw std::runtime_error("audio data: cannot decode");
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * info.channels);
    sf_readf_float(file.get(), frames.data(), info.frames);
    float peak = 0.0f;
    for (float x : frames) peak = std::max(peak, std::fabs(x));
    return peak > 0.0f ? 20.0 * std::log10(peak) : -200.0;
}

std::vector<float> ReadAudioFile(const std::string& path, int* sampleRate) {
    SF_INFO info{};
    SNDFILE* raw = sf_open(path.c_str(), SFM_READ, &info);
    return DecodeOpen(raw, info, path, sampleRate);
}

}  // namespace lh::sfx
