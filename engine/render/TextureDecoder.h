// TextureDecoder: texture pages decoded on worker threads, installed and uploaded on the
// main thread a few at a time.
//
// Texture::RequestPixels queues a page's PNG bytes here. A worker decodes them with libpng
// into a plain pixel buffer (no SDL call off the main thread). Pump, once a frame on the
// main thread (the render module's upload system, after the frame's end-of-frame work),
// turns decoded buffers into the textures' surfaces and has the drawing backend create
// its texture for each, stopping once its time budget is spent (one upload at least, so
// the queue always moves). A texture drawn before it is ready waits for its decode
// (or decodes it there) in Texture::pixels(), so nothing ever draws without its pixels.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lh {

class RenderBackend;
class Texture;

// One page's decode, shared by its texture and the worker.
struct PixelJob {
    enum class State { Idle, Queued, Decoding, Done };
    std::vector<uint8_t> bytes;  // the PNG; freed once decoded
    std::string name;
    std::mutex mutex;
    std::condition_variable done;
    State state = State::Idle;  // under mutex
    std::atomic<bool> abandoned{false};  // the texture is gone: not worth decoding
    // The result, written before state becomes Done.
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // B, G, R, A
    std::string error;
};

class TextureDecoder {
public:
    // The main thread's default share of a frame for uploads.
    static constexpr double kFrameBudgetMs = 4.0;

    // Queues the texture's job on the workers (main thread). Until Pump has made it ready
    // the texture counts as busy.
    static void Queue(const std::shared_ptr<Texture>& texture, const std::shared_ptr<PixelJob>& job);
    // Makes the job's result available now: decodes it on this thread when no worker has
    // taken it yet, else waits for the worker.
    static void Complete(PixelJob& job);
    // Main thread, once a frame: installs decoded pages and uploads them through the
    // backend (null, or one without pixels: installs only) within budgetMs.
    static void Pump(RenderBackend* backend, double budgetMs = kFrameBudgetMs);
    // Pumps without a budget until every queued texture is ready (tests, tools).
    static void Finish(RenderBackend* backend);
    // True while the texture of that id is queued, decoding, decoded but not installed,
    // or installed but not uploaded.
    static bool Busy(uint64_t textureId);
    // Textures queued and not yet ready.
    static size_t Pending();
    // Adds the system that pumps at the end of every frame to each new world (once, at
    // start-up, with the render module's types).
    static void InstallUploadSystem();
};

}  // namespace lh
