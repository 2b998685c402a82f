// Where the truck is on the screen: the world box of everything it draws, for the hints
// that must not cover it and for the check that the level camera keeps it in view.
#pragma once

#include "core/Math.h"
#include "core/SceneObject.h"

namespace lh::game {

class Truck;

// The union of the world bounds of the active renderers of type R at or below root. False
// when none draws anything.
template <class R>
bool RenderedBounds(SceneObject* root, Rect& out) {
    bool any = false;
    if (!root) return false;
    for (R* r : root->GetComponentsInChildren<R>()) {
        Rect b;
        if (!r->isActiveAndEnabled() || !r->WorldBounds(b)) continue;
        out = any ? out.Union(b) : b;
        any = true;
    }
    return any;
}

// The union of the world bounds of the truck's active sprites (body, bed, wheels, lights,
// driver, cargo); particles are left out, since smoke drifts off on purpose. False when the
// truck draws nothing.
bool TruckWorldBounds(const Truck& truck, Rect& out);

// True when inner lies wholly inside outer.
bool Contains(const Rect& outer, const Rect& inner);

}  // namespace lh::game
