/*
 * Checks that Rect::Union gives the smallest rectangle around two others, whichever of them makes
 * the call.
 */
#include <gtest/gtest.h>

#include "core/Math.h"

namespace lh::test {
namespace {

// Rects read as x, y, width, height. In "apart", x runs from 0 to 3 + 1 = 4 and y from -2 to 1,
// giving {0, -2, 4, 3}.
TEST(RectTest, UnionHoldsBothWhetherTheyOverlapNestOrLieApart) {
    const struct {
        const char* what;
        Rect a, b, expected;
    } cases[] = {
        {"apart", {0, 0, 1, 1}, {3, -2, 1, 1}, {0, -2, 4, 3}},
        {"overlapping", {0, 0, 2, 2}, {1, 1, 2, 2}, {0, 0, 3, 3}},
        {"nested", {-5, -5, 10, 10}, {0, 0, 1, 1}, {-5, -5, 10, 10}},
        {"one a point", {1, 1, 0, 0}, {2, 3, 1, 1}, {1, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a.Union(c.b), c.expected);
        EXPECT_EQ(c.b.Union(c.a), c.expected);
    }
}

}  // namespace
}  // namespace lh::test
