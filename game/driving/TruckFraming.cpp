#include "game/driving/TruckFraming.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "game/driving/Truck.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

bool TruckWorldBounds(const Truck& truck, Rect& out) {
    bool any = false;
    SceneObject* root = truck.gameObject();
    if (!root) return false;
    for (SpriteRenderer* r : root->GetComponentsInChildren<SpriteRenderer>()) {
        Rect b;
        if (!r->isActiveAndEnabled() || !r->WorldBounds(b)) continue;
        if (any) {
            const float x0 = std::min(out.x, b.x), y0 = std::min(out.y, b.y);
            const float x1 = std::max(out.x + out.w, b.x + b.w), y1 = std::max(out.y + out.h, b.y + b.h);
            out = {x0, y0, x1 - x0, y1 - y0};
        } else {
            out = b;
        }
        any = true;
    }
    return any;
}

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
        inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace lh::game
