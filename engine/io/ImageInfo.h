// The pixel size of a PNG or JPEG picture read from its header, without decoding it: a
// downloaded picture can be refused for its size before any memory goes to its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lh {

class ImageInfo {
public:
    enum class Format { Unknown, Png, Jpeg };

    // The format by its signature.
    static Format Detect(const uint8_t* data, size_t size);

    // Width and height from a PNG's IHDR chunk or a JPEG's first frame header. False (and
    // nothing written) for anything else, a truncated header or a zero size.
    static bool ReadSize(const uint8_t* data, size_t size, int& width, int& height);
    static bool ReadSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
        return ReadSize(bytes.data(), bytes.size(), width, height);
    }
};

}  // namespace lh
