// Sprite: a rectangle of a texture with a pivot and a scale from pixels to world units.
// Sprites come from atlases (Atlas) and are shared by every renderer that shows them.
#pragma once

#include <memory>
#include <string>

#include "core/Math.h"
#include "render/Texture.h"

namespace lh {

class Sprite {
public:
    std::string name;
    // Null when the atlas page is missing: such a sprite still has its size but draws nothing.
    std::shared_ptr<Texture> texture;
    Rect rect;  // pixels, from the page's top-left corner
    Vec2 pivot{0.5f, 0.5f};  // fractions of the rect, from its bottom-left corner
    float pixelsPerUnit = 100;
    // Set once a renderer has logged that this sprite has no texture, so it is said once.
    bool warnedNoTexture = false;

    // Size in world units.
    Vec2 Size() const;
    // The rect in the sprite's own space (world units, pivot at the origin).
    Rect LocalBounds() const;
    // Texture coordinates of the rect's corners in [0, 1], v growing downwards as SDL's
    // do; (0, 0, 1, 1) when the texture is missing or has no size.
    Rect UvRect() const;
};

}  // namespace lh
