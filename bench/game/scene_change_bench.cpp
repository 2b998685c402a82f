// bench_scene_changes [changes]
//
// Resident memory across scene changes: headless, "title" loads itself again through
// MgrLevel with the loading-screen style (title -> "Loading" -> title), first from the
// built-in store and then from bundles; prints resident memory after 100 changes and at
// the end (1,000 by default). Goal: less than 2 MB apart. Figures only.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Engine.h"
#include "bench/game/GameBench.h"
#include "game/Game.h"
#include "game/frame/App.h"
#include "game/frame/MgrLevel.h"
#include "scene/SceneManager.h"

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs frames until the loader is free again and "title" is the active scene.
bool ChangeOnce(lh::Engine& engine, float dt) {
    lh::game::MgrLevel* level = lh::game::App::MgrLevel();
    if (!level || !level->Load("title", 0, lh::game::LoadType::LoadingCacheStreamFadeAsync)) return false;
    for (int frame = 0; frame < 2000; ++frame) {
        engine.Frame(dt);
        if (!level->m_Loading && lh::SceneManager::ActiveSceneName() == "title") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int changes = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000;
    const char* types[] = {"resource", "bundle"};
    for (const char* type : types) {
        // One engine run per asset type, as the game would make it.
        if (!lh::bench::StartGame("bench_scene_changes", "title", false, argc > 0 ? argv[0] : nullptr,
                                  [&](lh::RunOptions& o) { o.assetType = type; }))
            return 1;
        lh::Engine& engine = lh::Engine::Get();
        const float dt = 0.1f;  // the loader's waits pass in few frames
        double after100 = 0;
        for (int i = 1; i <= changes; ++i) {
            if (!ChangeOnce(engine, dt)) {
                std::printf("bench_scene_changes: change %d did not come back to \"title\"\n", i);
                engine.Shutdown();
                return 1;
            }
            if (i == 100) after100 = ResidentMegabytes();
        }
        const double atEnd = ResidentMegabytes();
        std::printf(
            "%s: resident memory %.1f MB after 100 scene changes, %.1f MB after %d: %+.2f MB "
            "(goal: less than 2 MB apart)\n",
            type, after100, atEnd, changes, atEnd - after100);
        engine.Shutdown();
        lh::game::App::ResetStatics();
    }
    return 0;
}
