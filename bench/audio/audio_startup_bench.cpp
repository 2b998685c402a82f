// bench_audio_startup [--windowed]
//
// What audio costs the main thread on the way to the first frames, on the built content
// (LH_DATA_DIR):
// - the title music's first play: the whole decode the first play used to do, against
//   the header read it does now (medians of interleaved rounds);
// - the title's first headless frames, with that play inside them;
// - opening the sound device: the time the first frame used to spend opening it, with a
//   device (SDL's dummy driver) and without one (a driver that fails), against what the
//   main thread spends now that it opens on its own thread;
// - with --windowed (under a display, e.g. xvfb-run): start-up to the first drawn frame
//   with and without a device.
// Goals printed beside: a scene-change frame and the first level frame of 30 ms or less;
// audio's part of them should be well under a millisecond. Figures only.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioDevice.h"
#include "audio/AudioMixer.h"
#include "audio/AudioSystem.h"
#include "bench/game/GameBench.h"
#include "io/ResourceStore.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

constexpr const char* kMusic = "Audios/index_guilty_pleasure_loop";

void FirstMusicPlay() {
    std::vector<double> before, after;
    for (int round = 0; round < 15; ++round) {
        {
            auto t0 = Clock::now();
            auto bytes = lh::ResourceStore::ReadBytes(std::string("Resources/") + kMusic + ".ogg");
            auto clip = bytes ? lh::AudioClip::Decode(bytes->data(), bytes->size(), kMusic) : nullptr;
            before.push_back(Ms(t0, Clock::now()));
            if (!clip) return (void)std::printf("bench_audio_startup: no %s.ogg in the content\n", kMusic);
        }
        {
            lh::ResourceStore::ClearCache();
            auto t0 = Clock::now();
            auto clip = lh::ResourceStore::Load<lh::AudioClip>(kMusic);
            after.push_back(Ms(t0, Clock::now()));
        }
    }
    std::printf(
        "title music's first play, main thread: %.2f ms decoding it whole (before), %.2f ms reading its header "
        "(now); goal: scene-change frame <= 30 ms\n",
        Median(before), Median(after));
}

// How long a live voice of a short clip can wait for its decode when nothing was decoded
// ahead: its own decode on the worker (it goes first in the queue) plus, at worst, one
// other in progress.
void ShortClipWait() {
    double worst = 0, total = 0;
    std::string worstName;
    int clips = 0;
    for (const std::string& file : lh::ResourceStore::List("Resources/Audios")) {
        auto bytes = lh::ResourceStore::ReadBytes("Resources/Audios/" + file);
        if (!bytes) continue;
        auto header = lh::AudioClip::Open(std::make_shared<const std::vector<uint8_t>>(*bytes), file);
        if (!header || header->streamed()) continue;
        auto t0 = Clock::now();
        auto clip = lh::AudioClip::Decode(bytes->data(), bytes->size(), file);
        double ms = Ms(t0, Clock::now());
        total += ms;
        ++clips;
        if (ms > worst) {
            worst = ms;
            worstName = file;
        }
    }
    std::printf(
        "short clips (%d, under %.0f s): decoding all of them takes %.1f ms on the worker; the longest "
        "decode, %s, %.2f ms: a first play waits at most about twice that (goal: well under 50 ms)\n",
        clips, lh::AudioClip::kStreamSeconds, total, worstName.c_str(), worst);
}

// How late a streamed clip starts: from a live Start (and a seek) to its first chunk
// decoded, which is when the mixer lets the voice sound. The mixer asks every 10.7 ms.
void StreamStart() {
    auto clip = lh::ResourceStore::Load<lh::AudioClip>(kMusic);
    if (!clip) return;
    std::vector<double> start, seek;
    for (int round = 0; round < 15; ++round) {
        lh::AudioMixer mixer;
        mixer.SetLive(true);
        auto t0 = Clock::now();
        auto id = mixer.Start(clip, {});
        while (mixer.ReadySeconds(id) <= 0) std::this_thread::yield();
        start.push_back(Ms(t0, Clock::now()));
        std::vector<float> out(1024);
        mixer.Render(out.data(), 512);
        t0 = Clock::now();
        mixer.Seek(id, 11.0);
        while (mixer.ReadySeconds(id) <= 0) std::this_thread::yield();
        seek.push_back(Ms(t0, Clock::now()));
    }
    std::printf(
        "streamed music: first chunk ready %.2f ms after a start, %.2f ms after a seek (the device asks every "
        "10.7 ms)\n",
        Median(start), Median(seek));
}

void FirstTitleFrames(lh::Engine& engine) {
    std::vector<double> frames;
    for (int i = 0; i < 8; ++i) {
        auto t0 = Clock::now();
        engine.Frame(1.0f / 60);
        frames.push_back(Ms(t0, Clock::now()));
    }
    std::printf("title, headless, first frames (the music starts in them; nothing is decoded: %llu decodes):",
                static_cast<unsigned long long>(lh::AudioClip::DecodeCount()));
    for (double f : frames) std::printf(" %.2f", f);
    std::printf(" ms; goal: <= 30 ms each\n");
}

// driver null: SDL's own choice (on a machine without sound, every driver fails in turn).
void DeviceOpening(const char* driver, const char* what) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    else SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    std::vector<double> before, after, total;
    for (int round = 0; round < 5; ++round) {
        lh::AudioMixer mixer;
        {
            auto t0 = Clock::now();
            auto device = lh::AudioDevice::Open(mixer);
            before.push_back(Ms(t0, Clock::now()));
        }
        {
            auto t0 = Clock::now();
            auto device = lh::AudioDevice::OpenAsync(mixer);
            auto t1 = Clock::now();
            while (device->state() == lh::AudioDevice::State::Opening) SDL_Delay(1);
            auto t2 = Clock::now();
            if (device->state() == lh::AudioDevice::State::Open) {
                mixer.SetLive(true);
                device->Resume();
            }
            after.push_back(Ms(t0, t1) + Ms(t2, Clock::now()));
            total.push_back(Ms(t0, Clock::now()));
        }
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    std::printf(
        "sound device, %s: %.2f ms in the first frame (before), %.3f ms on the main thread now (opened on its "
        "own thread in %.2f ms); goal: first level frame <= 30 ms\n",
        what, Median(before), Median(after), Median(total));
}

void WindowedStartup(const char* argv0, const char* driver, const char* what) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    else SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    auto t0 = Clock::now();
    if (!lh::bench::StartGame("bench_audio_startup", "title", true, argv0)) return;
    lh::Engine& engine = lh::Engine::Get();
    engine.Frame(1.0f / 60);
    double first = Ms(t0, Clock::now());
    engine.Shutdown();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    std::printf("windowed start-up to the title's first frame, %s: %.1f ms\n", what, first);
}

}  // namespace

int main(int argc, char** argv) {
    const bool windowed = argc > 1 && std::strcmp(argv[1], "--windowed") == 0;
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    if (!lh::bench::StartGame("bench_audio_startup", "title", false, argv0)) return 1;
    lh::Engine& engine = lh::Engine::Get();
    FirstTitleFrames(engine);
    FirstMusicPlay();
    ShortClipWait();
    StreamStart();
    engine.Shutdown();

    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
        DeviceOpening("dummy", "with a device (SDL's dummy driver)");
        DeviceOpening(nullptr, "SDL's own choice of driver (this machine has no sound card)");
        SDL_Quit();
    }
    if (windowed && !lh::bench::NoDisplayFor("bench_audio_startup", true)) {
        WindowedStartup(argv0, "dummy", "with a device (SDL's dummy driver)");
        WindowedStartup(argv0, nullptr, "SDL's own choice of driver (this machine has no sound card)");
    }
#ifndef NDEBUG
    std::printf("[debug build: measure a release build for the real figures]\n");
#endif
    return 0;
}
