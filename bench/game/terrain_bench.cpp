// bench_terrain [--rounds N] [LEVEL...]
//
// The driving levels drawn in a window (needs a display, e.g. under Xvfb) at 1280 x 720 with
// SDL's software renderer, a finger held on the right half so the camera follows the truck:
// milliseconds per drawn frame and the peak resident memory of the run, with still terrain
// drawn from kept pictures and with its triangles every frame (--no-terrain-cache), side by
// side. Each measurement is its own process (peak memory is per process); the rounds
// interleave the levels and both ways, and the medians are printed. Figures only.
//
// A child run: bench_terrain --child LEVEL cached|triangles prints "ms MB".
#include <sys/resource.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "bench/game/GameBench.h"
#include "input/Input.h"
#include "io/Device.h"
#include "render/RenderSystem.h"

namespace {

int Child(const char* argv0, const std::string& level, bool cached) {
    if (!lh::bench::StartGame("bench_terrain", level, true, argv0,
                              [&](lh::RunOptions& o) { o.noTerrainCache = !cached; }))
        return 1;
    lh::Engine& engine = lh::Engine::Get();
    const float dt = 1.0f / 60.0f;
    engine.Frame(dt);
    lh::Input::TouchDown(0, {lh::Device::ScreenWidth() * 0.8f, lh::Device::ScreenHeight() * 0.5f});
    for (int i = 0; i < 60; ++i) engine.Frame(dt);  // the level settles, the pictures are drawn
    const int frames = 480;
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / frames;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    engine.Shutdown();
    std::printf("%.3f %.1f\n", ms, usage.ru_maxrss / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[0], argv[2], std::strcmp(argv[3], "cached") == 0);
    if (lh::bench::NoDisplayFor("bench_terrain", true)) return 0;
    const lh::bench::LevelArgs args = lh::bench::ParseLevelArgs(argc, argv, 3);
    const int rounds = args.rounds;
    const std::vector<std::string>& levels = args.levels;
    struct Figures {
        std::vector<double> ms, mb;
    };
    std::map<std::pair<std::string, bool>, Figures> figures;
    for (int round = 0; round < rounds; ++round)
        for (const std::string& level : levels)
            for (bool cached : {round % 2 == 0, round % 2 != 0}) {
                std::string cmd = std::string("'") + argv[0] + "' --child " + level +
                    (cached ? " cached" : " triangles") + " 2>/dev/null";
                FILE* pipe = popen(cmd.c_str(), "r");
                double ms = 0, mb = 0;
                char line[256];
                bool got = false;
                while (pipe && std::fgets(line, sizeof line, pipe))
                    got = got || std::sscanf(line, "%lf %lf", &ms, &mb) == 2;
                if (pipe) pclose(pipe);
                if (!got) {
                    std::printf("bench_terrain: the %s run of %s gave no figures\n", cached ? "cached" : "triangle",
                                level.c_str());
                    continue;
                }
                figures[{level, cached}].ms.push_back(ms);
                figures[{level, cached}].mb.push_back(mb);
            }
    std::printf("windowed 1280x720, software renderer, finger held; medians of %d interleaved rounds\n", rounds);
    std::printf("%-14s %28s %28s\n", "level", "kept pictures", "triangles every frame");
    for (const std::string& level : levels) {
        const Figures& c = figures[{level, true}];
        const Figures& t = figures[{level, false}];
        std::printf("%-14s %8.2f ms/frame %7.1f MB %9.2f ms/frame %7.1f MB\n", level.c_str(), lh::bench::Median(c.ms),
                    lh::bench::Median(c.mb), lh::bench::Median(t.ms), lh::bench::Median(t.mb));
    }
    std::printf("goals: a drawn frame of the busiest level 5 ms or less; peak resident memory 100 MB or less\n");
    return 0;
}
