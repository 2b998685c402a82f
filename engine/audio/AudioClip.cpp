#include "audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "audio/AudioWorker.h"
#include "audio/SoundReader.h"

#include "io/ResourceStore.h"
#include "scene/SceneManager.h"

namespace lh {

namespace {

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

// One Ogg page's header, read at byte p.
struct OggPage {
    enum class Fit { Whole, NoPage, CutHeader, CutBody } fit = Fit::NoPage;
    uint8_t headerType = 0;
    int64_t granule = -1;
    uint32_t serial = 0;
    size_t packets = 0;  // packets that end on this page
    const uint8_t* body = nullptr;
    size_t bodySize = 0, size = 0;  // the body's bytes, the whole page's
};

OggPage ReadOggPage(const uint8_t* b, size_t size, size_t p) {
    OggPage page;
    if (size - p < 27 || std::memcmp(b + p, "OggS", 4) != 0) return page;
    const uint8_t* h = b + p;
    const size_t segments = h[26];
    page.fit = OggPage::Fit::CutHeader;
    if (size - p < 27 + segments) return page;
    for (size_t i = 0; i < segments; ++i) {
        page.bodySize += h[27 + i];
        page.packets += h[27 + i] < 255;
    }
    page.size = 27 + segments + page.bodySize;
    page.fit = OggPage::Fit::CutBody;
    if (size - p < page.size) return page;
    page.fit = OggPage::Fit::Whole;
    page.headerType = h[5];
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = (granule << 8) | h[6 + i];
    page.granule = static_cast<int64_t>(granule);
    page.serial = ReadLe32(h + 14);
    page.body = h + 27 + segments;
    return page;
}

bool CheckOggComplete(const uint8_t* b, size_t size, std::string& error) {
    // Walk the pages from the start; the last whole page must end the stream.
    size_t p = 0;
    bool sawEnd = false;
    while (p < size) {
        const OggPage page = ReadOggPage(b, size, p);
        switch (page.fit) {
            case OggPage::Fit::NoPage:
                error = "truncated or damaged Ogg page at byte " + std::to_string(p);
                return false;
            case OggPage::Fit::CutHeader:
                error = "truncated Ogg page header at byte " + std::to_string(p);
                return false;
            case OggPage::Fit::CutBody: error = "truncated: the last Ogg page is cut off"; return false;
            case OggPage::Fit::Whole: break;
        }
        sawEnd = (page.headerType & 0x04) != 0;
        p += page.size;
    }
    if (!sawEnd) {
        error = "truncated: the Ogg stream has no end page";
        return false;
    }
    return true;
}

// What an Ogg Vorbis file's pages tell without the decoder: its channels and rate from
// the identification header and its length from the end page's granule position. Setting
// up the decoder (its codebooks) costs milliseconds, so a clip that may never be decoded
// (a headless run, or one not played yet) opens without it. False for anything else (more
// than one logical stream, another codec, no end position, audio that does not seem to
// start at sample 0); those open through libsndfile as before.
struct OggVorbisHeader {
    int channels = 0, rate = 0;
    int64_t frames = 0;
};

bool ReadOggVorbisHeader(const uint8_t* b, size_t size, OggVorbisHeader& out) {
    uint32_t serial = 0;
    int64_t last = -1;
    int largeBlock = 0;
    bool sawAudio = false;
    size_t p = 0;
    for (int index = 0; p < size; ++index) {
        const OggPage page = ReadOggPage(b, size, p);
        if (page.fit != OggPage::Fit::Whole) return false;
        const uint8_t* data = page.body;
        if (index == 0) {
            // The identification packet, on the first page of its own: 30 bytes.
            if (!(page.headerType & 0x02) || page.bodySize < 30 || data[0] != 1 ||
                std::memcmp(data + 1, "vorbis", 6) != 0)
                return false;
            if (ReadLe32(data + 7) != 0) return false;  // the Vorbis version
            out.channels = data[11];
            out.rate = static_cast<int>(std::min<uint32_t>(ReadLe32(data + 12), 0x7FFFFFFF));
            largeBlock = 1 << std::min(data[28] >> 4, 13);
            serial = page.serial;
        } else if (page.serial != serial) {
            return false;
        }
        if (page.granule > 0 && !sawAudio) {
            // The first page of audio (header pages end at 0): a stream cut from a longer
            // one ends its first page far beyond what its packets can hold.
            sawAudio = true;
            if (page.granule > static_cast<int64_t>(page.packets) * largeBlock / 2) return false;
        }
        if (page.granule != -1) last = page.granule;
        p += page.size;
    }
    if (!sawAudio || last <= 0) return false;
    out.frames = last;
    return true;
}

// The checks every file passes before it is opened: empty, or a WAV or Ogg container
// that is cut off.
bool CheckComplete(const uint8_t* bytes, size_t size, std::string& why) {
    if (!bytes || size == 0) {
        why = "empty file";
        return false;
    }
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        return CheckWavComplete(bytes, size, why);
    if (size >= 4 && std::memcmp(bytes, "OggS", 4) == 0) return CheckOggComplete(bytes, size, why);
    return true;
}

std::shared_ptr<AudioClip> DecodeWhole(const uint8_t* bytes, size_t size, std::string name, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    std::string why;
    if (!CheckComplete(bytes, size, why)) return fail(why);
    audio_detail::SoundReader reader(bytes, size);
    if (!reader.Open(why)) return fail(why);
    std::vector<float> samples;
    if (!reader.ReadAll(samples, why)) return fail(why);
    return AudioClip::FromSamples(std::move(samples), reader.info.channels, reader.info.samplerate, std::move(name),
                                  error);
}

std::atomic<bool> g_DecodeAhead{false};
std::atomic<uint64_t> g_DecodeCount{0};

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
    clip->m_State.store(kReady, std::memory_order_release);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Open(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string name,
                                           std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!bytes) return fail("empty file");
    std::string why;
    if (!CheckComplete(bytes->data(), bytes->size(), why)) return fail(why);
    auto encoded = [&](int channels, int rate, int64_t frames) {
        std::shared_ptr<AudioClip> clip(new AudioClip());
        clip->m_Name = std::move(name);
        clip->m_Channels = channels;
        clip->m_SampleRate = rate;
        clip->m_Frames = frames;
        clip->m_Streamed = clip->length() >= kStreamSeconds;
        clip->m_Encoded = std::move(bytes);
        return clip;
    };
    if (OggVorbisHeader ogg; ReadOggVorbisHeader(bytes->data(), bytes->size(), ogg)) {
        if (!audio_detail::CheckFormat(ogg.channels, ogg.rate, ogg.frames, why)) return fail(why);
        return encoded(ogg.channels, ogg.rate, ogg.frames);
    }
    audio_detail::SoundReader reader(bytes->data(), bytes->size());
    if (!reader.Open(why)) return fail(why);
    if (reader.info.frames <= 0) {
        // No length in the header: only a decode tells it, so decode now.
        std::vector<float> samples;
        if (!reader.ReadAll(samples, why)) return fail(why);
        g_DecodeCount.fetch_add(1, std::memory_order_relaxed);
        return FromSamples(std::move(samples), reader.info.channels, reader.info.samplerate, std::move(name), error);
    }
    return encoded(reader.info.channels, reader.info.samplerate, reader.info.frames);
}

void AudioClip::DecodeLocked() const {
    if (m_State.load(std::memory_order_acquire) >= kReady) return;
    std::string why;
    std::vector<float> samples;
    bool ok = false;
    try {
        audio_detail::SoundReader reader(m_Encoded->data(), m_Encoded->size());
        ok = reader.Open(why) && reader.ReadAll(samples, why);
        if (ok && reader.info.channels != m_Channels) {
            ok = false;
            why = "channel count changed while decoding";
        }
    } catch (const std::bad_alloc&) {
        ok = false;
        why = "out of memory while decoding";
    }
    g_DecodeCount.fetch_add(1, std::memory_order_relaxed);
    if (!ok) {
        AudioWorker::Report("Audio: clip \"" + m_Name + "\" could not be decoded (" + why + "); it plays silently");
        m_State.store(kFailed, std::memory_order_release);
        return;
    }
    // The header's length is the one every caller has used: hold the samples to it.
    samples.resize(static_cast<size_t>(m_Frames) * static_cast<size_t>(m_Channels), 0.0f);
    m_Samples = std::move(samples);
    m_State.store(kReady, std::memory_order_release);
}

void AudioClip::RequestDecode(bool urgent) const {
    if (m_Streamed || !m_Encoded) return;
    int state = m_State.load(std::memory_order_acquire);
    if (state == kReady || state == kFailed) return;
    if (state == kUndecoded && !m_State.compare_exchange_strong(state, kQueued)) return;
    // Queued now, or queued before and urgent now (the worker moves it to the front).
    if (state == kUndecoded || urgent) {
        // The clip is always held by a shared_ptr (every factory makes one).
        AudioWorker::QueueDecode(shared_from_this(), urgent);
    }
}

bool AudioClip::DecodeNow() const {
    if (m_Streamed || !m_Encoded) return decoded();
    std::lock_guard lock(m_DecodeMutex);
    DecodeLocked();
    return decoded();
}

void AudioClip::SetDecodeAhead(bool on) { g_DecodeAhead.store(on, std::memory_order_relaxed); }
bool AudioClip::DecodeAhead() { return g_DecodeAhead.load(std::memory_order_relaxed); }
void AudioClip::DecodeAheadOfLoad() const {
    if (!DecodeAhead()) return;
    RequestDecode();
    if (m_Streamed || !m_Encoded || decoded()) return;
    std::weak_ptr<const AudioClip> weak = shared_from_this();
    SceneManager::HoldLoadWhile([weak] {
        auto clip = weak.lock();
        return clip && !clip->decoded() && !clip->decodeFailed();
    });
}

int AudioClip::DecodesPending() { return AudioWorker::Pending(); }
uint64_t AudioClip::DecodeCount() { return g_DecodeCount.load(std::memory_order_relaxed); }

std::shared_ptr<AudioClip> AudioClip::LoadFromStore(const std::string& gamePath) {
    for (const char* ext : {".ogg", ".wav"}) {
        std::string file = "Resources/" + gamePath + ext;
        auto bytes = ResourceStore::ReadBytes(file);
        if (!bytes) continue;
        std::string error;
        auto clip = Open(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)), gamePath, &error);
        if (!clip) throw std::runtime_error(file + ": " + error);
        clip->DecodeAheadOfLoad();
        return clip;
    }
    return nullptr;
}

}  // namespace lh
