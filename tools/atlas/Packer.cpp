/*
 * Fits a set of sprite sizes onto one page by trying candidate pages in order of area and running
 * a whole greedy placement on each until one holds everything. Pack checks the sizes, sorts
 * sprites and pages, and calls TryPage per page; TryPage feeds footprints to a fresh Bin and turns
 * the slots it gets back into pixel rects. Bin tracks the remaining space as free rectangles that
 * may overlap, so each placement has to cut all the free rectangles it touches.
 */
#include "Packer.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace lh::atlas {
namespace {

// Shared edges count as inside, so two equal rectangles contain each other; the pruning in split
// has to allow for that.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
        inner.y + inner.h <= outer.y + outer.h;
}

// The comparisons are strict, so rectangles that only touch along an edge do not intersect and
// footprints can sit side by side.
bool Intersects(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// MaxRects bin: keeps the maximal free rectangles of the bin.
class Bin {
public:
    Bin(int w, int h) { free_.push_back({0, 0, w, h}); }

    // Scores each free rectangle by the smaller leftover side, then by the larger, and takes the
    // lowest. For a 30 x 20 footprint, a 34 x 50 space scores (4, 30) and a 36 x 26 space (6, 6),
    // so the first wins. On a full tie the earlier rectangle stays. Returns false with the bin
    // unchanged if nothing is large enough.
    bool insert(int w, int h, Rect& placed) {
        int bestShort = INT32_MAX, bestLong = INT32_MAX;
        const Rect* best = nullptr;
        for (const Rect& f : free_) {
            if (f.w < w || f.h < h) continue;
            const int dx = f.w - w, dy = f.h - h;
            const int s = std::min(dx, dy), l = std::max(dx, dy);
            if (s < bestShort || (s == bestShort && l < bestLong)) {
                bestShort = s;
                bestLong = l;
                best = &f;
            }
        }
        if (!best) return false;
        // The position is copied out before split, which replaces free_ and leaves best dangling.
        placed = {best->x, best->y, w, h};
        split(placed);
        return true;
    }

private:
    // Replaces each free rectangle that used touches by up to four strips: left, right, above and
    // below, each as long as the free rectangle allows. Cutting {0, 0, 10, 8} by {0, 0, 4, 3}
    // leaves {4, 0, 6, 8} and {0, 3, 10, 5}, which overlap in the corner, so both a tall and a
    // wide sprite can still use it.
    void split(const Rect& used) {
        std::vector<Rect> next;
        for (const Rect& f : free_) {
            if (!Intersects(f, used)) {
                next.push_back(f);
                continue;
            }
            if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.x + used.w < f.x + f.w) next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
            if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.y + used.h < f.y + f.h) next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
        }
        // Drop rectangles that lie inside another one.
        std::vector<Rect> pruned;
        // Compares against next rather than pruned. If the container is itself dropped, whatever
        // contains it also covers this rectangle, so no free space is lost.
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            for (std::size_t j = 0; j < next.size() && !inside; ++j) {
                if (i == j || !Contains(next[j], next[i])) continue;
                // Of two equal rectangles keep the first.
                inside = !Contains(next[i], next[j]) || j < i;
            }
            if (!inside) pruned.push_back(next[i]);
        }
        free_ = std::move(pruned);
    }

    std::vector<Rect> free_;
};

// Footprint of a sprite in the bin: its pixels, the extruded edge on both sides and one padding.
// The bin is the page less one padding, placed `padding` in from the top-left corner.
bool TryPage(const std::vector<Size>& sizes, const std::vector<std::size_t>& order, const PageLimits& limits, int pageW,
             int pageH, std::vector<Rect>& rects) {
    // One padding is taken off here and each footprint carries another on its right and bottom.
    // With extrude 1 and padding 2, a 58 pixel sprite has a footprint of 62 and just fits a 64
    // page: its pixels start at 3 and end at 61, the extruded edge ends at 62, and 2 pixels stay
    // clear.
    Bin bin(pageW - limits.padding, pageH - limits.padding);
    // Clears what a failed attempt on a smaller page left behind.
    rects.assign(sizes.size(), {});
    const int border = 2 * limits.extrude + limits.padding;
    for (std::size_t i : order) {
        Rect slot;
        if (!bin.insert(sizes[i].w + border, sizes[i].h + border, slot)) return false;
        // Placement follows order, but storing under i keeps the rects in input order.
        rects[i] = {slot.x + limits.padding + limits.extrude, slot.y + limits.padding + limits.extrude, sizes[i].w,
                    sizes[i].h};
    }
    return true;
}

}  // namespace

// A non-positive size, or a sprite too big for the largest page, gives ok = false and no rects
// before any page is tried. An empty list needs no space, so the first page with a large enough
// area test succeeds.
Packing Pack(const std::vector<Size>& sizes, const PageLimits& limits) {
    Packing result;
    const int border = 2 * limits.extrude + limits.padding;
    std::int64_t area = 0;
    for (const Size& s : sizes) {
        if (s.w <= 0 || s.h <= 0 || s.w + border + limits.padding > limits.maxPage ||
            s.h + border + limits.padding > limits.maxPage)
            return result;
        area += std::int64_t(s.w + border) * (s.h + border);
    }

    // Largest first: long side, then area, then input order, so the result is repeatable.
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Big sprites go in while the free space is still in large pieces; small ones can fill the
    // gaps later.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int la = std::max(sizes[a].w, sizes[a].h), lb = std::max(sizes[b].w, sizes[b].h);
        if (la != lb) return la > lb;
        return std::int64_t(sizes[a].w) * sizes[a].h > std::int64_t(sizes[b].w) * sizes[b].h;
    });

    // Candidate pages smallest area first; of equal areas the squarer, then the wider.
    std::vector<Size> pages;
    // Sides double from 16, so a maxPage that is not a power of two is rounded down: with 1000 the
    // largest side tried is 512.
    for (int w = 16; w <= limits.maxPage; w *= 2)
        for (int h = 16; h <= limits.maxPage; h *= 2) pages.push_back({w, h});
    // For example 64 x 64 comes before 128 x 32, which comes before 32 x 128.
    std::stable_sort(pages.begin(), pages.end(), [](const Size& a, const Size& b) {
        const std::int64_t aa = std::int64_t(a.w) * a.h, ab = std::int64_t(b.w) * b.h;
        if (aa != ab) return aa < ab;
        const int sa = std::abs(a.w - a.h), sb = std::abs(b.w - b.h);
        if (sa != sb) return sa < sb;
        return a.w > b.w;
    });

    for (const Size& page : pages) {
        // A cheap test that skips pages whose usable area is below the sum of footprints. Passing
        // it does not mean the sprites fit, since the shapes may still leave gaps; TryPage decides
        // that.
        if (std::int64_t(page.w - limits.padding) * (page.h - limits.padding) < area) continue;
        if (TryPage(sizes, order, limits, page.w, page.h, result.rects)) {
            result.ok = true;
            result.pageW = page.w;
            result.pageH = page.h;
            return result;
        }
    }
    // The last failed attempt may have left some rects filled in.
    result.rects.clear();
    return result;
}

}  // namespace lh::atlas
