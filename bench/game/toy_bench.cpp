// bench_toy
//
// "toyfactory" headless for 60 s of game time with a finger held on the right half of the
// screen from the first frame: the truck crosses every bridge, knocks the stones and the
// boulder, pops the low bubbles and sets off the fireworks on the way to the finish. Prints
// frames per second of wall time on one core and the peak resident memory. Figures only:
// nothing here fails on a slow machine.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "app/Engine.h"
#include "bench/game/GameBench.h"
#include "game/Game.h"
#include "input/Input.h"
#include "io/Device.h"
#include "scene/SceneManager.h"

int main(int argc, char** argv) {
    if (!lh::bench::StartGame("bench_toy", "toyfactory", false, argc > 0 ? argv[0] : nullptr)) return 1;
    lh::Engine& engine = lh::Engine::Get();
    const float dt = 1.0f / 60.0f;
    engine.Frame(dt);
    lh::Input::TouchDown(0, {lh::Device::ScreenWidth() * 0.8f, lh::Device::ScreenHeight() * 0.5f});
    const int frames = 3600;  // 60 s of game time: the finish is reached at about 45 s
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "toyfactory headless, finger held, %d frames (60 s of game time): %.0f frames per second "
        "(goal 2000 or more), %.3f ms per frame\n",
        frames, frames / seconds, seconds * 1000.0 / frames);
    std::printf("peak resident memory: %.1f MB (goal 150 or less)\n", usage.ru_maxrss / 1024.0);
    engine.Shutdown();
    return 0;
}
