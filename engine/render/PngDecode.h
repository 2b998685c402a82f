// PNG decoding with libpng alone, safe on any thread: it touches no SDL state, so texture
// pages can be decoded on a worker while the main thread keeps drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lh {

// The size from a PNG's IHDR chunk, without decoding. False when the bytes do not start
// like a PNG or the size is 0 or over 65,535 on a side.
bool PngHeaderSize(const uint8_t* data, size_t size, int& width, int& height);

// Decodes a whole PNG into 8-bit B, G, R, A bytes per pixel (SDL_PIXELFORMAT_ARGB8888 on a
// little-endian machine, SDL_PIXELFORMAT_BGRA32 anywhere), rows top to bottom without
// padding. False, with `error` set, for bytes that are not a PNG or are damaged.
bool DecodePngBgra(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& pixels,
                   std::string& error);

}  // namespace lh
