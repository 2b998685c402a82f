// The start-up the game benchmarks share: the engine on the built content (LH_DATA_DIR) at
// 1280 x 720, headless or in a window with SDL's software renderer, its own preference
// folder, the game's types registered and one scene loaded.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "game/Game.h"
#include "scene/SceneManager.h"

namespace lh::bench {

// True, after saying why, when a windowed run is asked for without a display to draw on.
inline bool NoDisplayFor(const char* name, bool windowed) {
    if (!windowed || std::getenv("DISPLAY")) return false;
    std::printf("%s --windowed: no display (run it under xvfb-run); skipped\n", name);
    return true;
}

// Starts the engine and loads `scene`; false, after saying why (and shutting the engine
// down again), when either fails. `options` comes filled with the shared settings and may
// be changed by `adjust` before the engine starts.
template <class Adjust>
bool StartGame(const char* name, const std::string& scene, bool windowed, const char* argv0, Adjust adjust) {
    if (windowed) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    RunOptions options;
    options.headless = !windowed;
    options.data = LH_DATA_DIR;
    options.windowWidth = 1280;
    options.windowHeight = 720;
    options.prefsFolder = std::string("/tmp/lh-") + name + "-prefs";
    adjust(options);
    Engine& engine = Engine::Get();
    engine.onStarted = [] { game::RegisterGameTypes(); };
    if (!engine.Init(options, argv0 ? argv0 : name)) {
        std::printf("%s: the engine could not start (is the content built in %s?)\n", name, LH_DATA_DIR);
        return false;
    }
    if (!SceneManager::LoadSceneNow(scene)) {
        std::printf("%s: no \"%s\" scene\n", name, scene.c_str());
        engine.Shutdown();
        return false;
    }
    return true;
}

inline bool StartGame(const char* name, const std::string& scene, bool windowed, const char* argv0) {
    return StartGame(name, scene, windowed, argv0, [](RunOptions&) {});
}

// The median (the mean of the middle two for an even count); 0 for none.
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// The level benchmarks' arguments: `--rounds N` and level names (every driving level when
// none is named).
struct LevelArgs {
    int rounds;
    std::vector<std::string> levels;
};
inline LevelArgs ParseLevelArgs(int argc, char** argv, int defaultRounds) {
    LevelArgs a{defaultRounds, {}};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) a.rounds = std::max(1, std::atoi(argv[++i]));
        else a.levels.emplace_back(argv[i]);
    }
    if (a.levels.empty()) a.levels = {"foodfactory", "fruitfactory", "toyfactory", "carfactory"};
    return a;
}

}  // namespace lh::bench
