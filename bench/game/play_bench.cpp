// bench_play: a windowed play-through (needs a display, e.g. under Xvfb) at 1280 x 720 with
// the SDL software renderer, from the title through the workshop and level selection into
// the food level, driven by the workshop play-through script on the game clock. Every frame
// is timed on the wall clock. Prints, for each scene change, the longest frame of the
// change (from a second before the new scene's load to its first drawn frame) and that
// first drawn frame; then the level's frame-time median and 95th percentile. A play-through
// that does not reach a level yet goes on to the food level through the "Loading" scene, as
// the loading bay does. Figures only.
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "game/Game.h"
#include "game/frame/App.h"
#include "game/frame/MgrLevel.h"
#include "scene/SceneManager.h"

namespace {
const char* const kLevel = "foodfactory";
}

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::printf("bench_play: no display (run it under xvfb-run); skipped\n");
        return 0;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    lh::RunOptions options;
    options.data = LH_DATA_DIR;
    options.scene = "title";
    options.script = LH_PLAY_SCRIPT;
    options.windowWidth = 1280;
    options.windowHeight = 720;
    // A folder of its own, new each run: preferences a run left (or another run beside it
    // writes) change the play-through.
    const std::filesystem::path prefs =
        std::filesystem::temp_directory_path() / ("lh-bench-play-prefs-" + std::to_string(getpid()));
    std::filesystem::remove_all(prefs);
    options.prefsFolder = prefs.string();
    lh::Engine& engine = lh::Engine::Get();
    engine.onStarted = [] { lh::game::RegisterGameTypes(); };
    if (!engine.Init(options, argc > 0 ? argv[0] : "bench_play")) {
        std::printf("bench_play: the engine could not start (is the content built in %s?)\n", LH_DATA_DIR);
        return 1;
    }
    struct Change {
        std::string scene;
        size_t frame;  // index of the frame during which it loaded
    };
    std::vector<Change> changes;
    std::vector<double> ms;
    lh::SceneManager::sceneLoaded().Add([&](lh::Scene*) {
        changes.push_back({lh::SceneManager::ActiveSceneName(), ms.size()});
    });
    if (!engine.LoadStartScene(options.scene)) {
        std::printf("bench_play: no \"%s\" scene\n", options.scene.c_str());
        engine.Shutdown();
        return 1;
    }
    // LH_BENCH_LONG_FRAMES=1 lists every frame over 30 ms with its start on the monotonic
    // clock, the one `perf record -k mono` stamps samples with (for `perf report --time`).
    const bool markLong = std::getenv("LH_BENCH_LONG_FRAMES") != nullptr;
    const float dt = 1.0f / 60.0f;
    const int frames = 60 * 50;  // 50 s of game time: the script asks for the food level at 33.4 s
    auto frame = [&] {
        auto begin = std::chrono::steady_clock::now();
        engine.Frame(dt);
        double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        ms.push_back(took);
        if (took > 30 && markLong) {
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "long frame %zu: starts at %.3f s (monotonic), %.1f ms, in \"%s\"\n", ms.size() - 1,
                         static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - took / 1000, took,
                         lh::SceneManager::ActiveSceneName().c_str());
        }
    };
    for (int i = 0; i < frames; ++i) frame();
    // Until the play-through reaches a level of its own, the busiest one is entered the way
    // the loading bay's go button enters it (through the "Loading" scene).
    if (changes.empty() || changes.back().scene != kLevel) {
        lh::game::MgrLevel* level = lh::game::App::MgrLevel();
        if (!level || !level->Load(kLevel, 0, lh::game::LoadType::LoadingCacheStreamFadeAsync))
            lh::SceneManager::LoadScene(kLevel);
        for (int i = 0; i < 60 * 12; ++i) frame();
    }
    engine.Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);

    std::printf(
        "play-through windowed 1280x720, software renderer, %zu frames of %.4f s (the first row is the start)\n",
        ms.size(), dt);
    std::printf("  %-16s %12s %18s\n", "scene", "longest ms", "first drawn ms");
    for (size_t c = 0; c < changes.size(); ++c) {
        size_t k = changes[c].frame;
        size_t from = k > 60 ? k - 60 : 0;
        if (c > 0) from = std::max(from, changes[c - 1].frame + 2);
        size_t to = std::min(ms.size(), k + 2);  // the loading frame and the first drawn one
        double longest = 0;
        for (size_t i = from; i < to; ++i) longest = std::max(longest, ms[i]);
        double first = k + 1 < ms.size() ? ms[k + 1] : 0;
        std::printf("  %-16s %12.1f %18.1f   (goal 30 or less each)\n", changes[c].scene.c_str(), longest, first);
    }
    if (!changes.empty() && changes.back().frame + 62 < ms.size()) {
        // The level after its first second.
        std::vector<double> level(ms.begin() + static_cast<long>(changes.back().frame + 60), ms.end());
        std::sort(level.begin(), level.end());
        double p50 = level[level.size() / 2], p95 = level[level.size() * 95 / 100];
        std::printf("  %s, %zu frames: p50 %.2f ms, p95 %.2f ms, p95/p50 %.2f (goal 1.5 or less)\n",
                    changes.back().scene.c_str(), level.size(), p50, p95, p95 / p50);
    }
    return 0;
}
