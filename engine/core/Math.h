// Small value types shared by every engine module: vectors, colours, rectangles and
// the handful of scalar helpers the game relies on. World units are metres-like
// "units" (100 pixels per unit unless a sprite says otherwise); angles are degrees.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lh {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of the floats; results of arithmetic that may differ by rounding need a
    // tolerance instead.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing: to test {3, 4} against a radius of 5, compare 25
    // with 5 * 5.
    constexpr float LengthSquared() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // A vector of length 1e-9 or less gives zero, which avoids dividing by nothing, so callers
        // must not assume a unit result. {3, 4} gives {0.6, 0.8}.
        return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // t is not clamped, unlike in Mathf::Lerp: from {0, 0} to {1, 0}, t = 2 gives {2, 0}.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected and gets z = 0; the way back
    // is spelled out with xy().
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// RGBA with components in [0, 1].
struct Color {
    // The default is opaque white, the neutral value for operator*, where the vectors default to
    // zero.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black, so blending from White() to Clear() darkens as it fades: halfway is {0.5,
    // 0.5, 0.5, 0.5}.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Each channel, alpha included, is blended by itself without clamping; a t outside [0, 1] can
    // push channels out of range.
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Parses "#RRGGBB" or "#RRGGBBAA"; false (and *this untouched) on anything else.
    bool FromHex(const char* text);
};

// Axis-aligned rectangle: min corner and size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // All four edges are inside, so a point on an edge shared by two rectangles is in both. A
    // negative w or h contains nothing.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool Overlaps(const Rect& o) const {
        // Touching counts as overlapping: {0, 0, 1, 1} and {1, 0, 1, 1} share the edge x = 1 and
        // give true.
        return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
    }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + w, y + h}; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // The smallest rectangle holding both.
    constexpr Rect Union(const Rect& o) const {
        // An empty rectangle still counts as a point: a default Rect joined with {5, 5, 1, 1}
        // gives {0, 0, 6, 6}. To gather bounds, start from the first real rectangle.
        const float x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        const float x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const Rect&) const = default;
};

namespace Mathf {
// The upper bound is applied last, so if lo > hi the result is hi for any number. NaN passes
// through unchanged.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The equality test avoids dividing by zero. The ends may come in either order: both (10, 20, 15)
// and (20, 10, 15) give 0.5.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target once it is within reach prevents overshoot: with maxDelta 3, going to
    // 10, 0 becomes 3 and 9 becomes 10. A negative maxDelta moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
// Rounds halves to even, as "nearest" integer rounding does in the game.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline bool Approximately(float a, float b) {
    // The tolerance is 1e-6 for magnitudes up to 1 and grows with the larger value beyond that:
    // near 1000 it is about 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Wraps an angle in degrees into (-180, 180].
inline float DeltaAngle(float current, float target) {
    // fmod keeps the sign of the difference and leaves it within (-360, 360), so a single
    // correction is enough: 350 to 10 gives -340, then 20. Exactly -180 becomes 180.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
}  // namespace Mathf

// Rotates v by degrees about the view axis.
inline Vec2 Rotate(Vec2 v, float degrees) {
    // Positive angles turn from +x towards +y: {1, 0} by 90 gives about {0, 1}.
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace lh
