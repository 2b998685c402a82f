/*
 * Gives each page's decode to one thread and brings the result back to the main thread. A job's
 * state, guarded by the job's own mutex, decides who decodes: whoever moves it to Decoding does
 * the work, a worker in Run or the caller of Complete. The workers' queue holds jobs to decode,
 * while the main-thread list behind Queued holds textures until Pump has dealt with them. Busy and
 * Pending answer from that second list alone.
 */
#include "render/TextureDecoder.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "core/World.h"
#include "render/PngDecode.h"
#include "render/RenderBackend.h"
#include "render/RenderSystem.h"
#include "render/Texture.h"

namespace lh {

namespace {

// The caller must have set the state to Decoding first, which leaves the bytes to this thread
// alone. Decoding runs before the lock is taken, so IsDone need not wait out a whole decode; the
// result and Done then appear together under one lock.
void Decode(PixelJob& job) {
    std::string error;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    bool ok = DecodePngBgra(job.bytes.data(), job.bytes.size(), w, h, pixels, error);
    std::lock_guard<std::mutex> lock(job.mutex);
    job.ok = ok;
    job.width = w;
    job.height = h;
    job.pixels = std::move(pixels);
    job.error = std::move(error);
    job.bytes.clear();
    job.bytes.shrink_to_fit();
    job.state = PixelJob::State::Done;
    job.done.notify_all();
}

// The workers and their queue. They start with the first job and stop at exit.
class Workers {
public:
    // Jobs still queued are dropped, since Run checks m_Stop before it takes one; join waits only
    // for decodes already under way.
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        for (auto& t : m_Threads) t.join();
    }

    void Push(std::shared_ptr<PixelJob> job) {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Queue.push_back(std::move(job));
            if (m_Threads.empty()) {
                // Two decode side by side where the machine has room; the main thread keeps one.
                unsigned cores = std::max(1u, std::thread::hardware_concurrency());
                // 8 cores give 2 workers and 2 cores give 1; an unknown count, reported as 0, is
                // taken as 1 core and also gives 1.
                unsigned n = cores >= 4 ? 2 : 1;
                for (unsigned i = 0; i < n; ++i) m_Threads.emplace_back([this] { Run(); });
            }
        }
        m_Wake.notify_one();
    }

private:
    void Run() {
        for (;;) {
            std::shared_ptr<PixelJob> job;
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Wake.wait(lock, [this] { return m_Stop || !m_Queue.empty(); });
                if (m_Stop) return;
                job = std::move(m_Queue.front());
                m_Queue.pop_front();
            }
            {
                std::lock_guard<std::mutex> lock(job->mutex);
                // The main thread may have taken it (Complete), or its texture is gone.
                if (job->state != PixelJob::State::Queued) continue;
                if (job->abandoned) {
                    job->state = PixelJob::State::Done;
                    job->error = "abandoned";
                    job->done.notify_all();
                    continue;
                }
                job->state = PixelJob::State::Decoding;
            }
            Decode(*job);
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::shared_ptr<PixelJob>> m_Queue;
    std::vector<std::thread> m_Threads;
    bool m_Stop = false;
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

// The weak pointer lets a texture die while it is queued; the copied id lets Busy compare without
// locking it.
struct Entry {
    std::weak_ptr<Texture> texture;
    uint64_t id;
    std::shared_ptr<PixelJob> job;
};

// Main thread only.
std::vector<Entry>& Queued() {
    static std::vector<Entry> queued;
    return queued;
}

// After the frame's end-of-frame work, so a page a load asked for in this frame is on its
// way before the next one.
class UploadSystem final : public EngineSystem {
public:
    static constexpr int kOrder = RenderSystem::kOrder + 1;
    void EndFrame() override {
        RenderSystem* render = World::Get().GetSystem<RenderSystem>();
        TextureDecoder::Pump(render ? render->backend() : nullptr);
    }
};

bool IsDone(PixelJob& job) {
    std::lock_guard<std::mutex> lock(job.mutex);
    return job.state == PixelJob::State::Done;
}

}  // namespace

void TextureDecoder::Queue(const std::shared_ptr<Texture>& texture, const std::shared_ptr<PixelJob>& job) {
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        // Only the first request passes. Queued must be set before Push, because a worker skips a
        // job in any other state.
        if (job->state != PixelJob::State::Idle) return;
        job->state = PixelJob::State::Queued;
    }
    Queued().push_back({texture, texture->id(), job});
    TheWorkers().Push(job);
}

void TextureDecoder::Complete(PixelJob& job) {
    std::unique_lock<std::mutex> lock(job.mutex);
    if (job.state == PixelJob::State::Done) return;
    if (job.state == PixelJob::State::Idle || job.state == PixelJob::State::Queued) {
        job.state = PixelJob::State::Decoding;
        // Decode locks the same mutex, so keeping it here would deadlock. A worker that pops this
        // job later sees it is not Queued and skips it.
        lock.unlock();
        Decode(job);
        return;
    }
    job.done.wait(lock, [&] { return job.state == PixelJob::State::Done; });
}

void TextureDecoder::Pump(RenderBackend* backend, double budgetMs) {
    auto& queued = Queued();
    if (queued.empty()) return;
    const auto begin = std::chrono::steady_clock::now();
    bool uploads = backend && backend->HasPixels();
    bool uploaded = false;
    for (size_t i = 0; i < queued.size();) {
        std::shared_ptr<Texture> texture = queued[i].texture.lock();
        if (!texture) {
            queued.erase(queued.begin() + static_cast<long>(i));
            continue;
        }
        if (texture->pixelsPending()) {
            // A page still decoding is stepped over, so it does not hold up ready ones behind it.
            if (!IsDone(*queued[i].job)) {
                ++i;
                continue;
            }
            texture->Install();
        }
        if (uploads && (texture->pixelsReleased() || texture->pixels())) {
            double spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            // With a budget of 4 ms, a first upload of 6 ms goes through and the next ready page
            // ends the loop; it stays listed, already installed, for the next call.
            if (uploaded && spent >= budgetMs) break;
            backend->Prepare(*texture);
            uploaded = true;
        }
        queued.erase(queued.begin() + static_cast<long>(i));
    }
}

void TextureDecoder::Finish(RenderBackend* backend) {
    while (!Queued().empty()) {
        // pixels() completes each decode, so Pump need not step over these pages; its budget of
        // 1e9 ms is more than eleven days.
        for (Entry& e : Queued())
            if (auto texture = e.texture.lock()) texture->pixels();
        Pump(backend, 1e9);
    }
}

// Stays true until Pump removes the entry, even when pixels() has installed the page earlier.
bool TextureDecoder::Busy(uint64_t textureId) {
    for (const Entry& e : Queued())
        if (e.id == textureId) return true;
    return false;
}

size_t TextureDecoder::Pending() { return Queued().size(); }

void TextureDecoder::InstallUploadSystem() {
    // Each world gets a system of its own, yet they all pump the one shared list.
    World::AddCreationHook([](World& w) { w.AddOwnedSystem(std::make_unique<UploadSystem>(), UploadSystem::kOrder); });
}

}  // namespace lh
