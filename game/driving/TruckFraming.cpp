/*
 * Supplies the truck's sprite box and a containment test that takes x and y as the minimum corner
 * and counts touching edges as inside.
 */
#include "game/driving/TruckFraming.h"

#include "core/SceneObject.h"
#include "game/driving/Truck.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

bool TruckWorldBounds(const Truck& truck, Rect& out) { return RenderedBounds<SpriteRenderer>(truck.gameObject(), out); }

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
        inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace lh::game
