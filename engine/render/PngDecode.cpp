/*
 * Checks a PNG's header by hand, then decodes the picture through libpng's simplified API.
 * DecodePngBgra calls PngHeaderSize first, so bytes with a wrong signature, or a side of 0 or over
 * 65,535, are refused before libpng sees them.
 */
#include "render/PngDecode.h"

#include <png.h>

#include <cstring>

namespace lh {

bool PngHeaderSize(const uint8_t* b, size_t size, int& w, int& h) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover all that is read below: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20.
    if (size < 24 || std::memcmp(b, kSignature, 8) != 0) return false;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
    auto be32 = [&](size_t at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | uint32_t(b[at + 3]);
    };
    uint32_t uw = be32(16), uh = be32(20);
    if (uw == 0 || uh == 0 || uw > 65535 || uh > 65535) return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    return true;
}

bool DecodePngBgra(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& pixels,
                   std::string& error) {
    pixels.clear();
    if (!PngHeaderSize(data, size, width, height)) {
        error = "not a PNG picture";
        return false;
    }
    // The simplified API keeps all of its state in the image record, so decodes on several
    // threads do not meet.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.resize(PNG_IMAGE_SIZE(image));
    // The stride of 0 means rows without padding, matching the size given by PNG_IMAGE_SIZE. On
    // success libpng releases its own state here, so only the failure paths call png_image_free.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        pixels.clear();
        return false;
    }
    return true;
}

}  // namespace lh
