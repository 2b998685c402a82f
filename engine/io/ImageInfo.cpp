/*
 * Identifies a picture by its leading bytes, then reads its big-endian size fields straight from
 * the buffer. ReadSize relies on Detect for the format and checks the length before each read,
 * since the data may be cut short anywhere.
 */
#include "io/ImageInfo.h"

namespace lh {

namespace {
uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | uint32_t(p[1]); }
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }
}  // namespace

ImageInfo::Format ImageInfo::Detect(const uint8_t* d, size_t n) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n >= 8) {
        bool png = true;
        for (int i = 0; i < 8; ++i) png = png && d[i] == kPng[i];
        if (png) return Format::Png;
    }
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

bool ImageInfo::ReadSize(const uint8_t* d, size_t n, int& width, int& height) {
    uint32_t w = 0, h = 0;
    switch (Detect(d, n)) {
        case Format::Png:
            // The 8 signature bytes, a 4-byte length and the 4-byte type put the width at 16 and
            // the height at 20, so 24 bytes are needed.
            if (n < 24 || d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return false;
            w = Be32(d + 16);
            h = Be32(d + 20);
            break;
        case Format::Jpeg: {
            // Walk the marker segments after SOI up to the first start-of-frame.
            size_t at = 2;
            for (;;) {
                while (at < n && d[at] == 0xFF) ++at;  // fill bytes before a marker code
                if (at >= n || d[at - 1] != 0xFF) return false;
                uint8_t marker = d[at++];
                // These markers stand alone, with no length field to skip.
                if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
                if (marker == 0xD9 || marker == 0xDA) return false;  // end, or scan data before any frame
                if (at + 2 > n) return false;
                uint32_t length = Be16(d + at);
                // The length counts its own two bytes, so a value below 2 is malformed.
                if (length < 2 || at + length > n) return false;
                // C4, C8 and CC lie in the frame range but are not frame headers.
                bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
                if (frame) {
                    // Two length bytes, one precision byte, then height and width of two bytes
                    // each make 7.
                    if (length < 7) return false;
                    h = Be16(d + at + 3);
                    w = Be16(d + at + 5);
                    break;
                }
                at += length;
            }
            break;
        }
        case Format::Unknown: return false;
    }
    if (w == 0 || h == 0 || w > 65535 || h > 65535) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace lh
