/*
 * Keeps the single set of clock values and hands it out through static getters; the two setters
 * log and keep the old value when the new one is out of range.
 */
#include "core/Time.h"

#include <cmath>

#include "core/Log.h"

namespace lh {

namespace {
Time::State g_Time;
}

Time::State& Time::Current() { return g_Time; }

float Time::deltaTime() {
    // Inside a fixed step the scale does not shrink the result: at scale 0.5 it is still the full
    // 0.02, and it drops to 0 only when scaled time is frozen.
    return g_Time.inFixedStep ? g_Time.fixedDeltaTime * (g_Time.timeScale > 0 ? 1.0f : 0.0f) : g_Time.deltaTime;
}
float Time::unscaledDeltaTime() { return g_Time.unscaledDeltaTime; }
float Time::time() { return static_cast<float>(g_Time.time); }
double Time::timeAsDouble() { return g_Time.time; }
float Time::realtime() { return static_cast<float>(g_Time.realtime); }
float Time::fixedDeltaTime() { return g_Time.fixedDeltaTime; }
float Time::timeScale() { return g_Time.timeScale; }
int64_t Time::frameCount() { return g_Time.frameCount; }
float Time::maximumDeltaTime() { return 1.0f / 3.0f; }

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::Error("Time::SetTimeScale: refusing a negative or non-finite time scale");
        return;
    }
    g_Time.timeScale = scale;
}

void Time::SetFixedDeltaTime(float dt) {
    if (!std::isfinite(dt) || dt <= 0) {
        Log::Warning("Time::SetFixedDeltaTime: the step must be positive");
        return;
    }
    g_Time.fixedDeltaTime = dt;
}

}  // namespace lh
