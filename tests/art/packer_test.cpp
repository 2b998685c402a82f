/*
 * Tests the two steps that make an atlas page: Pack, which places the sprite rectangles, and
 * BlitExtruded, which copies pixels and repeats the sprite's edge around it. Generated size sets
 * go through Pack into ExpectValidLayout, which judges bounds and gaps instead of exact positions,
 * so another placement order can pass as well. The remaining tests pin page sizes, the size limit
 * and single pixels.
 */
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Packer.h"
#include "Page.h"

using namespace lh::atlas;

namespace {

// v & (v - 1) clears the lowest set bit, so only a single-bit value gives 0: 256 & 255 is 0, 192 &
// 191 is 128.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// The extruded block of a sprite, grown by `grow` on every side.
Rect Block(const Rect& r, int extrude, int grow) {
    return {r.x - extrude - grow, r.y - extrude - grow, r.w + 2 * (extrude + grow), r.h + 2 * (extrude + grow)};
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void ExpectValidLayout(const std::vector<Size>& sizes, const Packing& p, const PageLimits& limits) {
    // These two assertions leave the helper before the loop can index rects that are not there.
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.rects.size(), sizes.size());
    EXPECT_TRUE(IsPowerOfTwo(p.pageW) && IsPowerOfTwo(p.pageH)) << p.pageW << " x " << p.pageH;
    EXPECT_LE(p.pageW, limits.maxPage);
    EXPECT_LE(p.pageH, limits.maxPage);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const Rect& r = p.rects[i];
        EXPECT_EQ(r.w, sizes[i].w);
        EXPECT_EQ(r.h, sizes[i].h);
        // The extruded block keeps `padding` pixels from the page border.
        const Rect inner{limits.padding, limits.padding, p.pageW - 2 * limits.padding, p.pageH - 2 * limits.padding};
        const Rect b = Block(r, limits.extrude, 0);
        EXPECT_TRUE(b.x >= inner.x && b.y >= inner.y && b.x + b.w <= inner.x + inner.w &&
                    b.y + b.h <= inner.y + inner.h)
            << "sprite " << i << " at " << r.x << "," << r.y << " leaves the page";
        // Two extruded blocks are at least `padding` apart.
        for (std::size_t j = i + 1; j < sizes.size(); ++j) {
            // A block grows only to the right and down, so the pair is tested both ways round.
            // With padding 2, a block ending at x = 64 grows to 66: a neighbour beside it may
            // start at 66 but not at 65.
            const Rect grown{b.x, b.y, b.w + limits.padding, b.h + limits.padding};
            const Rect other = Block(p.rects[j], limits.extrude, 0);
            const Rect otherGrown{other.x, other.y, other.w + limits.padding, other.h + limits.padding};
            EXPECT_FALSE(Overlap(grown, other) || Overlap(otherGrown, b))
                << "sprites " << i << " and " << j << " are closer than the padding";
        }
    }
}

TEST(Packer, GeneratedSetsPackWithoutOverlapInsideThePage) {
    struct Case {
        unsigned seed;
        int count;
        int minSide;
        int maxSide;
    };
    const Case cases[] = {
        {1, 40, 8, 64},  // many small
        {2, 25, 16, 300},  // mixed
        {3, 8, 200, 700},  // few large
        {4, 60, 1, 128},  // includes 1-pixel slivers
        {5, 12, 30, 500},
    };
    const PageLimits limits;
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        // Fixed seeds repeat the same sizes from run to run. The distribution's results may differ
        // between standard libraries, so nothing here relies on particular sizes.
        std::mt19937 rng(c.seed);
        std::uniform_int_distribution<int> side(c.minSide, c.maxSide);
        std::vector<Size> sizes;
        for (int i = 0; i < c.count; ++i) sizes.push_back({side(rng), side(rng)});
        ExpectValidLayout(sizes, Pack(sizes, limits), limits);
    }
}

TEST(Packer, PicksTheSmallestPageThatHoldsTheSet) {
    // A 60 x 60 sprite takes 64 x 64 with extrusion and padding, and the page keeps one more padding:
    // a 256 x 128 page holds only three of four, 256 x 256 holds them all.
    const Packing four = Pack(std::vector<Size>(4, Size{60, 60}));
    ASSERT_TRUE(four.ok);
    EXPECT_EQ(four.pageW, 256);
    EXPECT_EQ(four.pageH, 256);
    const Packing three = Pack(std::vector<Size>(3, Size{60, 60}));
    ASSERT_TRUE(three.ok);
    // The area is compared because either orientation, 256 x 128 or 128 x 256, is right.
    EXPECT_EQ(std::int64_t(three.pageW) * three.pageH, 256 * 128);
}

TEST(Packer, FailsWhenTheSetCannotFitOnePage) {
    const PageLimits limits;
    // With extrusion and padding a 1000-pixel sprite takes 1004, so a 2048 page holds two by two
    // and the fifth has no place. A side of 2043 needs 2043 + 2 + 4 = 2049, one too many; 2042
    // fits exactly.
    EXPECT_FALSE(Pack(std::vector<Size>(5, Size{1000, 1000}), limits).ok);
    EXPECT_FALSE(Pack({Size{2043, 10}}, limits).ok);
    EXPECT_TRUE(Pack({Size{2042, 2042}}, limits).ok);
}

TEST(Page, BlitRepeatsEdgePixelsIntoTheExtrusion) {
    Image sprite(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) sprite.at(x, y) = 0x01000000u * (y * 3 + x + 1);  // distinct pixels
    Image page(9, 8);
    // With an extrusion of 1 the block covers x 2 to 6 and y 2 to 5, which leaves a two-pixel rim
    // that must stay 0.
    const Rect r{3, 3, 3, 2};
    BlitExtruded(page, sprite, r, 1);
    for (int y = 0; y < page.h; ++y)
        for (int x = 0; x < page.w; ++x) {
            const bool inBlock = x >= r.x - 1 && x < r.x + r.w + 1 && y >= r.y - 1 && y < r.y + r.h + 1;
            // Clamping maps the extruded pixels to the nearest sprite pixel: page x = 2 gives
            // column 0, x = 6 gives column 2.
            const std::uint32_t want =
                inBlock ? sprite.at(std::clamp(x - r.x, 0, r.w - 1), std::clamp(y - r.y, 0, r.h - 1)) : 0u;
            EXPECT_EQ(page.at(x, y), want) << "at " << x << "," << y;
        }
    // At 0,0 the extrusion would start at -1, outside the page.
    EXPECT_THROW(BlitExtruded(page, sprite, Rect{0, 0, 3, 2}, 1), std::out_of_range);
}

}  // namespace
