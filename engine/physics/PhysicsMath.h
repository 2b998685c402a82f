// Conversions between engine values and Box2D's, and the checks that keep bad numbers
// out of Box2D (whose asserts end the process). Internal to the physics module.
#pragma once

#include <box2d/box2d.h>

#include <cmath>

#include "core/Math.h"

namespace lh::physics {

// Larger magnitudes are refused: they overflow to infinity inside one step.
constexpr float kMaxMagnitude = 1e15f;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline bool Usable(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxMagnitude; }
inline bool Usable(Vec2 v) { return Usable(v.x) && Usable(v.y); }

// Unit vector at an angle in degrees; exact on the axes, so a vertical suspension or
// slider axis is exactly vertical.
inline Vec2 DirectionFromDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    if (wrapped == 0.0f) return {1, 0};
    if (wrapped == 90.0f) return {0, 1};
    if (wrapped == 180.0f) return {-1, 0};
    if (wrapped == 270.0f) return {0, -1};
    float r = degrees * kDeg2Rad;
    return {std::cos(r), std::sin(r)};
}

// Rotation by an angle in radians, matching b2Rot so shapes built here agree bit for
// bit with shapes Box2D places itself.
inline Vec2 RotateRadians(Vec2 v, float radians) {
    if (radians == 0.0f) return v;
    float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace lh::physics
