#include "audio/AudioWorker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "audio/AudioClip.h"
#include "audio/AudioStream.h"

namespace lh {

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    bool running = false;
    bool stop = false;
    bool poke = false;
    std::deque<std::weak_ptr<const AudioClip>> decodes;
    int decoding = 0;  // taken off the queue and not finished
    std::vector<std::weak_ptr<AudioStream>> streams;
    std::vector<std::string> messages;
    // A process that ends without stopping the worker (no audio system was destroyed)
    // still joins it.
    ~State() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
    }
};

State& S() {
    static State s;
    return s;
}

// While streams play, the worker looks at them this often even when nobody wakes it: the
// mixer hands chunks back without a lock, so it cannot signal.
constexpr auto kStreamPoll = std::chrono::milliseconds(5);

void Run() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    while (!s.stop) {
        // Streams first: a voice may be waiting on its first chunk.
        std::vector<std::shared_ptr<AudioStream>> live;
        live.reserve(s.streams.size());
        std::erase_if(s.streams, [&](const std::weak_ptr<AudioStream>& w) {
            auto p = w.lock();
            if (!p) return true;
            live.push_back(std::move(p));
            return false;
        });
        std::shared_ptr<const AudioClip> clip;
        while (!s.decodes.empty() && !clip) {
            clip = s.decodes.front().lock();
            s.decodes.pop_front();
        }
        const bool took = clip != nullptr;
        if (took) ++s.decoding;
        lock.unlock();

        for (auto& stream : live) stream->Fill();
        // The last reference to a stream may be this one: drop it off the lock.
        live.clear();
        if (clip) {
            AudioWorker::DecodeOne(*clip);
            clip.reset();
        }

        lock.lock();
        if (took) --s.decoding;
        if (s.stop) break;
        if (!s.decodes.empty() || s.poke) {
            s.poke = false;
            continue;
        }
        if (s.streams.empty()) s.wake.wait(lock, [&] { return s.stop || s.poke || !s.decodes.empty(); });
        else s.wake.wait_for(lock, kStreamPoll, [&] { return s.stop || s.poke || !s.decodes.empty(); });
        s.poke = false;
    }
}

// Caller holds the lock.
void EnsureRunning(State& s) {
    if (s.running) return;
    s.stop = false;
    s.running = true;
    s.thread = std::thread(Run);
}

}  // namespace

void AudioWorker::QueueDecode(const std::shared_ptr<const AudioClip>& clip, bool urgent) {
    if (!clip) return;
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        auto it = std::find_if(s.decodes.begin(), s.decodes.end(),
                               [&](const std::weak_ptr<const AudioClip>& w) { return w.lock() == clip; });
        if (it != s.decodes.end()) {
            if (!urgent) return;
            s.decodes.erase(it);
        }
        if (urgent) s.decodes.push_front(clip);
        else s.decodes.push_back(clip);
        EnsureRunning(s);
    }
    s.wake.notify_one();
}

void AudioWorker::AddStream(const std::shared_ptr<AudioStream>& stream) {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        bool known = std::any_of(s.streams.begin(), s.streams.end(),
                                 [&](const std::weak_ptr<AudioStream>& w) { return w.lock() == stream; });
        if (!known) s.streams.push_back(stream);
        s.poke = true;
        EnsureRunning(s);
    }
    s.wake.notify_one();
}

void AudioWorker::Wake() {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (!s.running) return;
        s.poke = true;
    }
    s.wake.notify_one();
}

int AudioWorker::Pending() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    int queued = 0;
    for (auto& w : s.decodes)
        if (!w.expired()) ++queued;
    return queued + s.decoding;
}

std::vector<std::string> AudioWorker::TakeMessages() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.messages, {});
}

void AudioWorker::Report(std::string line) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.messages.push_back(std::move(line));
}

void AudioWorker::DecodeOne(const AudioClip& clip) {
    std::lock_guard decode(clip.m_DecodeMutex);
    clip.DecodeLocked();
}

void AudioWorker::Stop() {
    State& s = S();
    std::thread thread;
    std::deque<std::weak_ptr<const AudioClip>> dropped;
    {
        std::lock_guard lock(s.mutex);
        if (!s.running) return;
        s.stop = true;
        s.running = false;
        thread = std::move(s.thread);
    }
    s.wake.notify_one();
    thread.join();
    std::lock_guard lock(s.mutex);
    // Decodes never started go back to undecoded, so a later play asks again.
    dropped = std::exchange(s.decodes, {});
    s.streams.clear();
    s.stop = false;
    for (auto& w : dropped)
        if (auto clip = w.lock()) {
            int queued = AudioClip::kQueued;
            clip->m_State.compare_exchange_strong(queued, AudioClip::kUndecoded);
        }
}

}  // namespace lh
