// Game clocks. The world advances them once per frame; everything reads them here.
// Seconds throughout. During FixedUpdate and physics callbacks deltaTime is the fixed step.
#pragma once

#include <cstdint>

namespace lh {

class Time {
public:
    static float deltaTime();  // scaled frame time (fixed step inside physics steps)
    static float unscaledDeltaTime();  // real frame time, capped at maximumDeltaTime
    static float time();  // scaled seconds since start
    static double timeAsDouble();
    static float realtime();  // unscaled seconds since start
    static float fixedDeltaTime();  // 0.02 unless changed
    static float timeScale();
    static int64_t frameCount();
    static float maximumDeltaTime();  // frame time cap, 1/3 s

    // 0 freezes scaled time, physics steps and scaled waits; negative values are refused.
    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float dt);

    // Advanced by the world only.
    struct State {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        double time = 0;
        double realtime = 0;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1;
        int64_t frameCount = 0;
        bool inFixedStep = false;
    };
    static State& Current();
};

}  // namespace lh
