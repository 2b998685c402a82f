/*
 * Copies a sprite into its page rect and fills the border around it by clamping source coordinates
 * to the nearest edge pixel. Size and bounds are checked before the first write, because Image::at
 * does no checking.
 */
#include "Page.h"

#include <algorithm>
#include <stdexcept>

namespace lh::atlas {

void BlitExtruded(Image& page, const Image& sprite, const Rect& rect, int extrude) {
    if (sprite.w != rect.w || sprite.h != rect.h) throw std::invalid_argument("sprite and rect differ in size");
    if (rect.x - extrude < 0 || rect.y - extrude < 0 || rect.x + rect.w + extrude > page.w ||
        rect.y + rect.h + extrude > page.h)
        throw std::out_of_range("extruded sprite leaves the page");
    for (int y = -extrude; y < rect.h + extrude; ++y) {
        // For height 4 and extrude 1, y runs from -1 to 4 and sy becomes 0, 0, 1, 2, 3, 3.
        const int sy = std::clamp(y, 0, rect.h - 1);
        for (int x = -extrude; x < rect.w + extrude; ++x) {
            const int sx = std::clamp(x, 0, rect.w - 1);
            page.at(rect.x + x, rect.y + y) = sprite.at(sx, sy);
        }
    }
}

}  // namespace lh::atlas
