// AudioStream: one voice's reading of a long clip, decoded a little ahead of the mixer.
//
// The audio worker decodes the clip from its encoded bytes into a ring of chunks; the
// mixer's thread reads them without locks (a single-producer, single-consumer ring
// published through two atomic counters). The stream plays the clip as an endless loop
// from where it was last restarted: each chunk carries a key, lap * frames + clip frame,
// counted from the restart, so a voice that loops reads straight on across the end, and
// one that does not simply stops reading at it.
//
// A restart (a new start point, a seek) begins a new generation: chunks of older ones are
// skipped by the reader. Until the first chunk of its generation arrives the voice waits
// (it neither sounds nor moves); a chunk missing after that is an underrun, which the
// reader plays as silence and flags (underran()) rather than waiting.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace lh {

class AudioClip;

class AudioStream {
public:
    static constexpr int kChunkFrames = 4096;  // 85 ms at 48 kHz
    static constexpr int kChunks = 16;  // 1.4 s decoded ahead at 48 kHz

    explicit AudioStream(std::shared_ptr<const AudioClip> clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    const AudioClip& clip() const { return *m_Clip; }

    // Any thread (the mixer's owner): decoding starts over at clip frame `frame`; returns
    // the new generation, which the reader passes to Find and Release.
    uint32_t Restart(int64_t frame);

    // Mixer thread: the frame with this key in generation gen, or null when it is not
    // decoded yet. Reads chunks from the read counter on; releases none.
    const float* Find(uint32_t gen, int64_t key);
    // Mixer thread: true once a chunk of gen holding key is there (the voice may start).
    bool Ready(uint32_t gen, int64_t key);
    // The reader's side (mixer thread, or its owner under the mixer's lock): frames of gen
    // decoded from key on.
    int64_t Buffered(uint32_t gen, int64_t key) const;
    // Mixer thread: hands back every chunk of an older generation and every one that ends
    // at or before key, for the worker to fill again.
    void Release(uint32_t gen, int64_t key);
    // Mixer thread: a frame the reader needed was not there.
    static void MarkUnderrun();
    // True (once) after an underrun of any stream; the audio system logs it.
    static bool TakeUnderrun();

    // Worker thread: decodes into free chunks; true if it made any.
    bool Fill();

private:
    struct Chunk {
        uint32_t gen = 0;
        int64_t key = 0;
        int frames = 0;
        std::vector<float> samples;
    };
    struct Decoder;  // libsndfile over the clip's bytes, the worker's alone

    std::shared_ptr<const AudioClip> m_Clip;
    Chunk m_Chunks[kChunks];
    std::atomic<uint64_t> m_Write{0};  // chunks published (worker)
    std::atomic<uint64_t> m_Read{0};  // chunks handed back (mixer)
    // The restart asked for: generation << 40 | start frame.
    std::atomic<uint64_t> m_Request{0};
    uint64_t m_Cursor = 0;  // mixer: the chunk Find looked in last

    // Worker state.
    std::unique_ptr<Decoder> m_Decoder;
    uint64_t m_Producing = ~0ull;  // the request being served
    int64_t m_NextKey = 0;
    int64_t m_NextFrame = 0;  // the clip frame the decoder is at
};

}  // namespace lh
