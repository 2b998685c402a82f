// Places sprites on one atlas page (MaxRects, best short side fit) and picks the smallest
// power-of-two page that holds them all.
#pragma once

#include <vector>

#include "SpriteTable.h"

namespace lh::atlas {

struct Size {
    int w = 0;
    int h = 0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct Packing {
    bool ok = false;
    int pageW = 0;
    int pageH = 0;
    // Where each input's own pixels go, in input order, origin top-left of the page. Every rect has
    // `extrude` pixels of repeated edge around it, then at least `padding` transparent pixels before
    // the next sprite's extruded edge or the page border.
    std::vector<Rect> rects;
};

Packing Pack(const std::vector<Size>& sizes, const PageLimits& limits = {});

}  // namespace lh::atlas
