// bench_fruit [--windowed]
//
// Headless: "fruitfactory" simulated for the 36 s a held finger takes to the stop line
// (mud, rain, both ponds and their floating crates); prints frames per second of wall time on one core and the peak
// resident memory. Windowed (needs a display, e.g. under Xvfb): the same level drawn at
// 1280 x 720 with the SDL software renderer; prints milliseconds per drawn frame. Figures
// only: nothing here fails on a slow machine.
#include <sys/resource.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/Engine.h"
#include "bench/game/GameBench.h"
#include "core/Time.h"
#include "game/Game.h"
#include "input/Input.h"
#include "io/Device.h"
#include "scene/SceneManager.h"

int main(int argc, char** argv) {
    const bool windowed = argc > 1 && std::strcmp(argv[1], "--windowed") == 0;
    if (lh::bench::NoDisplayFor("bench_fruit", windowed)) return 0;
    if (!lh::bench::StartGame("bench_fruit", "fruitfactory", windowed, argc > 0 ? argv[0] : nullptr)) return 1;
    lh::Engine& engine = lh::Engine::Get();
    const float dt = 1.0f / 60.0f;
    const lh::Vec2 finger{lh::Device::ScreenWidth() * 0.8f, lh::Device::ScreenHeight() * 0.5f};
    engine.Frame(dt);
    lh::Input::TouchDown(0, finger);
    const int frames = windowed ? 600 : 2160;  // 10 s drawn, or 36 s simulated
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (windowed) {
        std::printf("fruitfactory windowed 1280x720, software renderer: %.2f ms per drawn frame (goal 8 or less)\n",
                    seconds * 1000.0 / frames);
    } else {
        std::printf(
            "fruitfactory headless, finger held, %d frames (36 s of game time): %.0f frames per second "
            "(goal 2000 or more), %.3f ms per frame\n",
            frames, frames / seconds, seconds * 1000.0 / frames);
        std::printf("peak resident memory: %.1f MB (goal 150 or less)\n", usage.ru_maxrss / 1024.0);
    }
    engine.Shutdown();
    return 0;
}
