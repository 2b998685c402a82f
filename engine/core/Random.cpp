#include "core/Random.h"

#include <random>

namespace lh {

namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(0x4c48u);
    return engine;
}
}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Drawn by hand rather than with uniform_int_distribution, whose output differs between
    // standard libraries: a seeded run must replay the same on every platform.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do { r = Engine()(); } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
    if (max < min) return min;
    double unit = static_cast<double>(Engine()() >> 11) / static_cast<double>((1ull << 53) - 1);  // [0, 1]
    return static_cast<float>(min + (max - min) * unit);
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace lh
