// bench_levels [--rounds N] [LEVEL...]
//
// Every driving level headless, as a held finger plays it: the engine started on the level
// (as bench_toy and the others do), one frame, a finger on the right half of the screen,
// then frames of the headless clock's 1/60 s until the level is over: the run ends with the
// frame in which the truck reaches the stop line beyond the finish gate (the game's
// "finish-stop-line" event). What follows (the truck braking to a halt, the success display,
// the cheers and the return to the title) is not the level and is not timed. A level whose
// truck never gets there ends after 120 s of game time (7,200 frames), which the table shows
// as a run without a stop. Each run starts from the same random seed, so every round of a
// level plays the same game. Rounds are interleaved (each round runs every level once, in a
// rotated order), so a loaded machine weighs on every level alike; pin the process to one
// core (taskset -c N) for the figures to mean "one core". Prints per level the frames each
// run had, the medians over the rounds of frames per second of wall time and of the frame
// times' median and 95th percentile, names the busiest level (the fewest frames per second)
// and prints its figures beside their goals, with the peak resident memory.
//
// The fixed step is 0.02 s and a headless frame 1/60 s, so five frames in six run one
// physics step and the sixth runs none: the percentiles are of all frames, and the
// frames that ran a step are also given on their own (their median is the figure's
// median; the step-less ones are the cheap tail, never the 95th percentile).
// LH_BENCH_DUMP=PREFIX writes each run's frame times (processor time, ms), in order, to
// PREFIX-LEVEL.txt.
// Figures only: nothing here fails on a slow machine.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "app/RunReport.h"
#include "bench/game/GameBench.h"
#include "core/Log.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "input/Input.h"
#include "io/Device.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kMaxFrames = 7200;  // 120 s of game time, for a truck that never reaches the stop line
constexpr double kGoalFps = 20000, kGoalTail = 1.5;

// Counts the fixed steps of each frame.
class StepCounter final : public lh::EngineSystem {
public:
    int steps = 0;
    void FixedStep(float) override { ++steps; }
};

// Processor time of the calling thread, in seconds.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
    double fps = 0, wallFps = 0, p50 = 0, p95 = 0, stepP50 = 0, stepP95 = 0;
    int frames = 0, stepless = 0, doubled = 0;
    bool stopped = false;  // reached the stop line
};

// Watches the run report for the truck reaching the stop line.
class StopLine {
public:
    bool Reached() {
        const nlohmann::json& events = lh::Engine::Get().report().events();
        for (; m_Seen < events.size(); ++m_Seen)
            if (events[m_Seen].value("kind", "") == "finish-stop-line") return true;
        return false;
    }

private:
    size_t m_Seen = 0;
};

double At(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
}

bool RunLevel(const std::string& level, const char* argv0, Run& out) {
    // Seeded like the end-to-end drives, so every round of a level plays the same run
    // whatever ran before it in this process.
    if (!lh::bench::StartGame("bench_levels", level, false, argv0, [](lh::RunOptions& o) { o.seed = 1; })) return false;
    lh::Engine& engine = lh::Engine::Get();
    StepCounter counter;
    lh::World::Get().AddSystem(&counter, 1 << 30);
    engine.Frame(kFrameTime);
    lh::Input::TouchDown(0, {lh::Device::ScreenWidth() * 0.8f, lh::Device::ScreenHeight() * 0.5f});
    std::vector<double> all, stepped;
    all.reserve(kMaxFrames);
    stepped.reserve(kMaxFrames);
    StopLine stop;
    stop.Reached();  // events of the loading
    auto begin = std::chrono::steady_clock::now();
    double cpuSeconds = 0;
    while (out.frames < kMaxFrames && !out.stopped) {
        counter.steps = 0;
        const double frameBegin = ThreadSeconds();
        engine.Frame(kFrameTime);
        const double ms = (ThreadSeconds() - frameBegin) * 1000.0;
        cpuSeconds += ms / 1000.0;
        ++out.frames;
        all.push_back(ms);
        if (counter.steps == 0) ++out.stepless;
        else stepped.push_back(ms);
        if (counter.steps > 1) ++out.doubled;
        out.stopped = stop.Reached();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (const char* dump = std::getenv("LH_BENCH_DUMP")) {
        FILE* f = std::fopen((std::string(dump) + "-" + level + ".txt").c_str(), "w");
        for (double ms : all) std::fprintf(f, "%.5f\n", ms);
        std::fclose(f);
    }
    lh::World::Get().RemoveSystem(&counter);
    engine.Shutdown();
    lh::game::App::ResetStatics();
    std::sort(all.begin(), all.end());
    std::sort(stepped.begin(), stepped.end());
    out.fps = out.frames / cpuSeconds;
    out.wallFps = out.frames / seconds;
    out.p50 = At(all, 0.5);
    out.p95 = At(all, 0.95);
    out.stepP50 = At(stepped, 0.5);
    out.stepP95 = At(stepped, 0.95);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const lh::bench::LevelArgs args = lh::bench::ParseLevelArgs(argc, argv, 5);
    const int rounds = args.rounds;
    const std::vector<std::string>& levels = args.levels;
#ifndef NDEBUG
    std::printf("note: an unoptimised build; the timings below do not mean much (use the release preset)\n");
#endif
    lh::Log::SetQuiet(true);
    const size_t n = levels.size();
    std::vector<std::vector<Run>> runs(n);
    for (int r = 0; r < rounds; ++r) {
        for (size_t k = 0; k < n; ++k) {
            size_t i = (k + static_cast<size_t>(r)) % n;
            Run run;
            if (!RunLevel(levels[i], argc > 0 ? argv[0] : nullptr, run)) return 1;
            runs[i].push_back(run);
        }
    }
    std::printf(
        "headless levels, finger held, frames of 1/60 s until the truck reaches the stop line (at most %d, %.0f s "
        "of game time), medians of %d interleaved rounds; frames timed in the thread's processor time\n",
        kMaxFrames, kMaxFrames * kFrameTime, rounds);
    std::printf("  %-14s %11s %10s %9s %9s %8s %11s   %s\n", "level", "frames", "frames/s", "p50 ms", "p95 ms",
                "p95/p50", "wall fr/s", "frames with a step: p50, p95, p95/p50; frames without one");
    size_t busiest = 0;
    std::vector<double> fps(n), p50(n), p95(n);
    for (size_t i = 0; i < n; ++i) {
        auto pick = [&](double Run::*field) {
            std::vector<double> v;
            for (const Run& run : runs[i]) v.push_back(run.*field);
            return lh::bench::Median(v);
        };
        fps[i] = pick(&Run::fps);
        p50[i] = pick(&Run::p50);
        p95[i] = pick(&Run::p95);
        double sp50 = pick(&Run::stepP50), sp95 = pick(&Run::stepP95);
        // The frames of the runs: one figure when every round had as many, else the range;
        // "+" marks rounds that ended at the cap without reaching the stop line.
        int fewest = kMaxFrames, most = 0;
        bool unstopped = false;
        for (const Run& run : runs[i]) {
            fewest = std::min(fewest, run.frames);
            most = std::max(most, run.frames);
            unstopped |= !run.stopped;
        }
        char frames[32];
        if (fewest == most) std::snprintf(frames, sizeof frames, "%d%s", most, unstopped ? "+" : "");
        else std::snprintf(frames, sizeof frames, "%d-%d%s", fewest, most, unstopped ? "+" : "");
        std::printf("  %-14s %11s %10.0f %9.4f %9.4f %8.2f %11.0f   %.4f, %.4f, %.2f; %d (%d with two steps)\n",
                    levels[i].c_str(), frames, fps[i], p50[i], p95[i], p95[i] / p50[i], pick(&Run::wallFps), sp50, sp95,
                    sp95 / sp50, runs[i].front().stepless, runs[i].front().doubled);
        if (fps[i] < fps[busiest]) busiest = i;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    bool anyUnstopped = false;
    for (const auto& level : runs)
        for (const Run& run : level) anyUnstopped |= !run.stopped;
    if (anyUnstopped)
        std::printf("  (+: a run that ended after %d frames without reaching the stop line)\n", kMaxFrames);
    std::printf("busiest level: \"%s\": %.0f frames per second (goal %.0f or more), p95/p50 %.2f (goal %.1f or less)\n",
                levels[busiest].c_str(), fps[busiest], kGoalFps, p95[busiest] / p50[busiest], kGoalTail);
    std::printf("peak resident memory: %.1f MB (goal 150 or less)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
