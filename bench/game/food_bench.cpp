// bench_food [--windowed]
//
// Headless: "foodfactory" simulated for 60 s of game time with a finger held on the right
// half of the screen; prints frames per second of wall time on one core and the peak
// resident memory, with the frame times' median and 95th percentile. Windowed (needs a display, e.g. under Xvfb): the same level drawn at
// 1280 x 720 with the SDL software renderer; prints milliseconds per drawn frame. Figures
// only: nothing here fails on a slow machine.
#include <sys/resource.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/Engine.h"
#include "bench/game/GameBench.h"
#include "core/Time.h"
#include "game/Game.h"
#include "input/Input.h"
#include "io/Device.h"
#include "scene/SceneManager.h"

int main(int argc, char** argv) {
    const bool windowed = argc > 1 && std::strcmp(argv[1], "--windowed") == 0;
    if (lh::bench::NoDisplayFor("bench_food", windowed)) return 0;
    if (!lh::bench::StartGame("bench_food", "foodfactory", windowed, argc > 0 ? argv[0] : nullptr)) return 1;
    lh::Engine& engine = lh::Engine::Get();
    const float dt = 1.0f / 60.0f;
    const lh::Vec2 finger{lh::Device::ScreenWidth() * 0.8f, lh::Device::ScreenHeight() * 0.5f};
    engine.Frame(dt);
    lh::Input::TouchDown(0, finger);
    const int frames = windowed ? 600 : 3600;  // 10 s drawn, or 60 s simulated
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        auto frameBegin = std::chrono::steady_clock::now();
        engine.Frame(dt);
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameBegin).count());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::sort(frameMs.begin(), frameMs.end());
    const double p50 = frameMs[frameMs.size() / 2], p95 = frameMs[frameMs.size() * 95 / 100];
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (windowed) {
        std::printf("foodfactory windowed 1280x720, software renderer: %.2f ms per drawn frame (goal 5 or less)\n",
                    seconds * 1000.0 / frames);
    } else {
        std::printf(
            "foodfactory headless, finger held, %d frames (60 s of game time): %.0f frames per second "
            "(goal 20000 or more), %.3f ms per frame\n",
            frames, frames / seconds, seconds * 1000.0 / frames);
    }
    std::printf("frame time p50 %.3f ms, p95 %.3f ms, p95/p50 %.2f (goal 1.5 or less)\n", p50, p95, p95 / p50);
    std::printf("peak resident memory: %.1f MB (goal %s or less)\n", usage.ru_maxrss / 1024.0,
                windowed ? "100" : "150");
    engine.Shutdown();
    return 0;
}
