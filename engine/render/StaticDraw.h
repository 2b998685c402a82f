// StaticDraw: a renderer whose geometry holds still from frame to frame (the ground of a
// level, its grass strip, a backdrop gradient), handed to a backend that can keep it as
// pictures. The backend draws the geometry once into pictures at the mapping's scale and
// rotation, then copies the visible ones each frame; it asks for the geometry again only
// when the version or the mapping's scale and rotation change.
#pragma once

#include <cstdint>
#include <functional>

#include "render/SpriteBatch.h"

namespace lh {

struct StaticDraw {
    uint64_t owner = 0;  // unique per renderer for the run
    // Changes whenever what the renderer emits for a given mapping would change (geometry,
    // uvs, colours, tint, texture).
    uint64_t version = 0;
    Affine2 mapping;  // the renderer's own space to target pixels this frame
    // Appends the renderer's geometry to a batch with every position moved by `shift`
    // pixels from where this frame's mapping puts it.
    std::function<void(SpriteBatch&, Vec2 shift)> emit;
    // Sends what the frame's batch holds so far; called before anything cached is drawn.
    std::function<void()> flush;
};

}  // namespace lh
