// The engine's one seeded generator. Integer ranges exclude the upper bound, float
// ranges include both bounds. Seed it for reproducible runs (--seed).
#pragma once

#include <cstdint>

namespace lh {

class Random {
public:
    static void Seed(uint64_t seed);
    // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max], both included.
    static float Range(float min, float max);
    // [0, 1].
    static float Value();
};

}  // namespace lh
