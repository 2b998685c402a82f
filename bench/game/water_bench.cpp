// bench_water
//
// One water body of 2,000 nodes (a 200-node window around the camera, three idle waves):
// microseconds per physics step of the water's stages, against the same stages written
// here as a plain loop over arrays. Figures only: nothing here fails on a slow machine.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/Engine.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/Game.h"
#include "game/water/Water.h"
#include "render/Camera.h"
#include "scene/SceneManager.h"

namespace {

constexpr int kEdges = 1999, kNodes = kEdges + 1, kWindow = 200, kWaves = 3;
constexpr float kWidth = 1000, kHeight = 2;

// The reference: the same stages on plain arrays, no objects, no mesh.
struct PlainWater {
    std::vector<float> xs, ys, vs, as, tops, bottoms, idle, left, right;
    std::vector<float> verts;  // x, y, z per vertex, two vertices per node
    float unit = 0, counter = 0;
    // No column is ever -1, so the very first step already gives its push. The window is
    // half-open: from is in it, to is not.
    int lastColumn = -1, from = 0, to = 0;

    // The surface starts at rest, with every height equal to its top and every velocity zero; tops
    // at 1 and bottoms at -1 make up kHeight.
    PlainWater()
        : xs(kNodes),
          ys(kNodes, 1),
          vs(kNodes),
          as(kNodes),
          tops(kNodes, 1),
          bottoms(kNodes, -1),
          idle(kNodes),
          left(kNodes),
          right(kNodes),
          verts(6 * kNodes) {
        for (int i = 0; i < kNodes; ++i) xs[i] = -kWidth / 2 + kWidth * i / kEdges;
        unit = xs[1] - xs[0];
    }
    void Step(float camera, float dt) {
        float c = camera;
        float half = 0.5f * kWindow * unit;
        // World x becomes a node index, rounded to the nearest. With the camera at -400, half is
        // about 50.025, which gives nodes 100 up to 300, 200 in all. The clamp keeps both ends
        // inside the arrays.
        from = std::clamp(static_cast<int>(std::nearbyint((c - half - xs[0]) / unit)), 0, kNodes);
        to = std::clamp(static_cast<int>(std::nearbyint((c + half - xs[0]) / unit)), 0, kNodes);
        // Clearing the pushes makes each one last a single step.
        std::fill(idle.begin(), idle.end(), 0.0f);
        // 2,000 / 3 gives a spacing of 666, so the counter runs to 665 and the highest index
        // pushed is 665 + 1,332 = 1,997, still inside the array.
        int spacing = kNodes / kWaves;
        float last = static_cast<float>(spacing - 1), move = dt * 20;
        counter = std::fabs(last - counter) <= move ? last : counter + move;
        int column = static_cast<int>(counter);
        // At dt 0.02 the counter moves 0.4 a step and stays in one column for two or three steps;
        // only the first of them pushes.
        if (column != lastColumn) {
            for (int w = 0; w < kWaves; ++w) idle[column + w * spacing] -= 0.01f;
            lastColumn = column;
        }
        if (counter == last) counter = 0;
        for (int i = from; i < to; ++i) {
            // A damped spring towards the rest height. The minus sign turns the idle -0.01 into an
            // upward push, and the height moves by the old velocity before that velocity is
            // updated.
            as[i] = -(0.02f * (ys[i] - tops[i]) + 0.04f * vs[i] + idle[i]);
            ys[i] += vs[i];
            vs[i] += as[i];
        }
        // Each pass works out all differences from unchanged heights and moves the heights only
        // afterwards, so the result does not depend on the direction of the loop.
        for (int pass = 0; pass < 8; ++pass) {
            for (int i = from; i < to; ++i) {
                if (i > 0) {
                    left[i] = 0.05f * (ys[i] - ys[i - 1]);
                    // The neighbour just outside the window is stopped, since the spring loop does
                    // not reach it to damp it.
                    if (i == from) vs[i - 1] = 0;
                    else vs[i - 1] += left[i];
                }
                if (i < kNodes - 1) {
                    right[i] = 0.05f * (ys[i] - ys[i + 1]);
                    if (i == to - 1) vs[i + 1] = 0;
                    else vs[i + 1] += right[i];
                }
            }
            for (int i = from; i < to; ++i) {
                // The same bounds as above, so no difference is read that this pass did not write.
                if (i > 0) ys[i - 1] += left[i];
                if (i < kNodes - 1) ys[i + 1] += right[i];
            }
        }
        for (int i = from; i < to; ++i) {
            float* v = &verts[6 * i];
            v[0] = xs[i];
            v[1] = bottoms[i];
            v[2] = 0;
            v[3] = xs[i];
            v[4] = ys[i];
            v[5] = 0;
        }
        // Six nodes at each end return to rest height after the vertices are written, so this
        // shows in the next step's heights.
        for (int k = 0; k < 6; ++k) {
            ys[k] = tops[k];
            ys[kNodes - 1 - k] = tops[kNodes - 1 - k];
        }
    }
};

template <class F>
double MicrosPerStep(int steps, F&& step) {
    // The clock is read only around the whole loop, which spreads its cost over all the steps.
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) step(i);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count() / steps;
}

}  // namespace

int main(int argc, char** argv) {
    lh::RunOptions options;
    options.headless = true;
    options.data = LH_DATA_DIR;
    options.prefsFolder = "/tmp/lh-bench-water-prefs";
    lh::Engine& engine = lh::Engine::Get();
    engine.onStarted = [] { lh::game::RegisterGameTypes(); };
    if (!engine.Init(options, argc > 0 ? argv[0] : "bench_water")) {
        std::printf("bench_water: the engine could not start (is the content built in %s?)\n", LH_DATA_DIR);
        return 1;
    }
    lh::World& world = lh::World::Get();
    lh::SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<lh::Camera>();
    lh::SceneObject* o = world.CreateObject("Water");
    // Kept inactive until the settings below are in, so that activation does not meet half-set
    // fields.
    o->SetActive(false);
    auto* water = o->AddComponent<lh::game::Water>();
    water->_EdgeCount = kEdges;
    water->_Size = {kWidth, kHeight};
    water->_IdleWaveNum = kWaves;
    // This force and the speed below repeat the 0.01 and 20 written into PlainWater::Step; change
    // them together or the two sides do different work.
    water->_IdleWaveForce = 0.01f;
    water->_IdleWavesSpeed = 20;
    o->SetActive(true);
    engine.Frame(1.0f / 60.0f);  // Start: the run-time caches
    if (!water->enabled()) {
        std::printf("bench_water: the water switched itself off\n");
        return 1;
    }

    const int steps = 20000;
    // The camera sweeps along the water so the window moves, as it does in a level.
    auto cameraAt = [](int i) { return -400.0f + 800.0f * static_cast<float>(i % 4000) / 4000.0f; };
    // The fastest of five rounds counts, which drops rounds slowed by other load. Both waters
    // carry their state from round to round.
    double best = 1e9, plainBest = 1e9;
    PlainWater plain;
    for (int round = 0; round < 5; ++round) {
        // FixedUpdate is called directly, so no engine frame is timed, but moving the camera
        // object is part of the water's figure.
        best = std::min(best, MicrosPerStep(steps, [&](int i) {
                            cam->transform()->SetPosition({cameraAt(i), 0, -10});
                            water->FixedUpdate();
                        }));
        plainBest = std::min(plainBest, MicrosPerStep(steps, [&](int i) { plain.Step(cameraAt(i), 0.02f); }));
    }
    std::printf("water of %d nodes, %d-node window, %d idle waves: %.2f us per physics step (goal 10 or less)\n",
                kNodes, kWindow, kWaves, best);
    std::printf(
        "the same stages as a plain loop over arrays: %.2f us per step; the water takes %.2fx of it "
        "(goal 1.2x or less)\n",
        plainBest, best / plainBest);
    engine.Shutdown();
    return 0;
}
