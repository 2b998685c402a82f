/*
 * Works out a sprite's world size, pivot-relative box and texture coordinates from its pixel rect;
 * for example, 200 pixels at 100 per unit with pivot 0.5 span -1 to 1.
 */
#include "render/Sprite.h"

namespace lh {

Vec2 Sprite::Size() const {
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {rect.w / ppu, rect.h / ppu};
}

Rect Sprite::LocalBounds() const {
    Vec2 s = Size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect Sprite::UvRect() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    return {rect.x / tw, rect.y / th, rect.w / tw, rect.h / th};
}

}  // namespace lh
