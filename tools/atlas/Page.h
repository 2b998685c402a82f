// Composes an atlas page from sprite pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "Packer.h"

namespace lh::atlas {

// 32-bit pixels, rows top to bottom, no row padding.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int width, int height) : w(width), h(height), pixels(std::size_t(width) * height, 0) {}
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * w + x]; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * w + x]; }
};

// Copies `sprite` to `rect` (same size) and repeats its outermost pixels `extrude` times outwards,
// corners included, so filtering at the sprite's edge samples its own colour instead of a neighbour's.
void BlitExtruded(Image& page, const Image& sprite, const Rect& rect, int extrude);

}  // namespace lh::atlas
