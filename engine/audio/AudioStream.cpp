/*
 * Decodes a long clip ahead of playback into a fixed ring of chunks, with one worker writing and
 * one reader consuming. A restart packs a generation and a start frame into one atomic request;
 * the worker picks it up, seeks, and tags its chunks with that generation and a running key. The
 * reader looks frames up by that pair and hands finished chunks back, which frees slots. Each side
 * stores only its own counter, with release order, and loads the other's with acquire.
 */
#include "audio/AudioStream.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioClip.h"
#include "audio/SoundReader.h"

namespace lh {

namespace {
// The low 40 bits of a request hold the start frame and the 24 above them the generation, so
// generation 4 from frame 1000 is (4 << 40) | 1000.
constexpr int kFrameBits = 40;
constexpr uint64_t kFrameMask = (uint64_t(1) << kFrameBits) - 1;
}  // namespace

// A failed open or seek clears ok for good; Fill then still publishes chunks, filled with silence,
// so a voice waiting on the stream can go on.
struct AudioStream::Decoder {
    audio_detail::SoundReader reader;
    bool ok = false;
    explicit Decoder(const std::vector<uint8_t>& bytes) : reader(bytes.data(), bytes.size()) {
        std::string why;
        ok = reader.Open(why);
    }
};

AudioStream::AudioStream(std::shared_ptr<const AudioClip> clip) : m_Clip(std::move(clip)) {}

AudioStream::~AudioStream() = default;

namespace {
std::atomic<bool> g_Underran{false};
}  // namespace

void AudioStream::MarkUnderrun() { g_Underran.store(true, std::memory_order_relaxed); }
bool AudioStream::TakeUnderrun() { return g_Underran.exchange(false, std::memory_order_relaxed); }

// Even a restart at the same frame makes a new request, since the generation changes. The load and
// the store are separate steps, so calls must not overlap.
uint32_t AudioStream::Restart(int64_t frame) {
    const uint64_t old = m_Request.load(std::memory_order_relaxed);
    const uint32_t gen = static_cast<uint32_t>((old >> kFrameBits) + 1) & 0xFFFFFFu;
    const uint64_t at =
        static_cast<uint64_t>(std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, m_Clip->frames() - 1)));
    m_Request.store((uint64_t(gen) << kFrameBits) | (at & kFrameMask), std::memory_order_release);
    return gen;
}

const float* AudioStream::Find(uint32_t gen, int64_t key) {
    const uint64_t read = m_Read.load(std::memory_order_relaxed);
    const uint64_t write = m_Write.load(std::memory_order_acquire);
    if (m_Cursor < read || m_Cursor >= write) m_Cursor = read;
    // From the chunk found last (reads move forward), then the ones before it.
    for (uint64_t n = 0; n < write - read; ++n) {
        uint64_t i = m_Cursor + n;
        // Wraps to the oldest chunk: with read 5, write 9 and the cursor at 7, the order is 7, 8,
        // 5, 6.
        if (i >= write) i = read + (i - write);
        const Chunk& c = m_Chunks[i % kChunks];
        if (c.gen == gen && key >= c.key && key < c.key + c.frames) {
            m_Cursor = i;
            return c.samples.data() + (key - c.key) * m_Clip->channels();
        }
    }
    return nullptr;
}

int64_t AudioStream::Buffered(uint32_t gen, int64_t key) const {
    const uint64_t read = m_Read.load(std::memory_order_relaxed);
    const uint64_t write = m_Write.load(std::memory_order_acquire);
    int64_t last = key;
    for (uint64_t i = read; i < write; ++i) {
        const Chunk& c = m_Chunks[i % kChunks];
        // Chunks of a generation lie in key order, so last grows from one to the next: from key
        // 5000, chunks covering 0 to 4096 and 4096 to 8192 give 8192 - 5000 = 3192.
        if (c.gen == gen && c.key <= last && c.key + c.frames > last) last = c.key + c.frames;
    }
    return last - key;
}

bool AudioStream::Ready(uint32_t gen, int64_t key) { return Find(gen, key) != nullptr; }

void AudioStream::Release(uint32_t gen, int64_t key) {
    uint64_t read = m_Read.load(std::memory_order_relaxed);
    const uint64_t write = m_Write.load(std::memory_order_acquire);
    while (read < write) {
        const Chunk& c = m_Chunks[read % kChunks];
        if (c.gen == gen && c.key + c.frames > key) break;
        ++read;
    }
    m_Read.store(read, std::memory_order_release);
}

bool AudioStream::Fill() {
    const uint64_t request = m_Request.load(std::memory_order_acquire);
    const uint32_t gen = static_cast<uint32_t>(request >> kFrameBits);
    if (gen == 0) return false;  // never started
    const AudioClip& clip = *m_Clip;
    const int channels = clip.channels();
    const int64_t end = clip.frames();
    if (!m_Decoder) {
        if (!clip.encoded()) return false;
        m_Decoder = std::make_unique<Decoder>(*clip.encoded());
    }
    if (request != m_Producing) {
        m_Producing = request;
        m_NextKey = static_cast<int64_t>(request & kFrameMask);
        m_NextFrame = m_NextKey;
        if (m_Decoder->ok && sf_seek(m_Decoder->reader.sf, m_NextFrame, SEEK_SET) < 0) m_Decoder->ok = false;
    }
    bool made = false;
    for (;;) {
        const uint64_t write = m_Write.load(std::memory_order_relaxed);
        const uint64_t read = m_Read.load(std::memory_order_acquire);
        if (write - read >= kChunks) break;
        // A restart asked for meanwhile: serve it from the next round.
        if (m_Request.load(std::memory_order_acquire) != m_Producing) break;
        // This slot is outside the range the reader scans until m_Write moves past it, so it can
        // be filled without a lock.
        Chunk& c = m_Chunks[write % kChunks];
        if (c.samples.size() != static_cast<size_t>(kChunkFrames) * channels)
            c.samples.assign(static_cast<size_t>(kChunkFrames) * channels, 0.0f);
        // Cut at the clip's end so no chunk spans the loop point: a 10000-frame clip started at
        // 9000 gives 1000 frames with key 9000, then a chunk with key 10000 read from clip frame
        // 0.
        const int want = static_cast<int>(std::min<int64_t>(kChunkFrames, end - m_NextFrame));
        sf_count_t got = 0;
        if (m_Decoder->ok) got = sf_readf_float(m_Decoder->reader.sf, c.samples.data(), want);
        if (got < 0) got = 0;
        // A file that ends before its header said plays silence for the rest.
        std::fill(c.samples.begin() + got * channels, c.samples.begin() + static_cast<int64_t>(want) * channels, 0.0f);
        for (int64_t i = 0; i < got * channels; ++i)
            if (!std::isfinite(c.samples[static_cast<size_t>(i)])) c.samples[static_cast<size_t>(i)] = 0;
        c.gen = gen;
        c.key = m_NextKey;
        c.frames = want;
        m_Write.store(write + 1, std::memory_order_release);
        made = true;
        // Advances by want rather than got, so keys follow the clip's stated length even when the
        // decoder delivers less.
        m_NextKey += want;
        m_NextFrame += want;
        if (m_NextFrame >= end) {
            // On round from the start, as a loop plays it.
            m_NextFrame = 0;
            if (m_Decoder->ok && sf_seek(m_Decoder->reader.sf, 0, SEEK_SET) < 0) m_Decoder->ok = false;
        }
    }
    return made;
}

}  // namespace lh
