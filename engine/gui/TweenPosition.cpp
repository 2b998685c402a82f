/*
 * Moves an object between two positions in local or world space. worldSpace selects the space for
 * both value and SetValue, so from and to must be given in that same space.
 */
#include "gui/TweenPosition.h"

#include "core/Transform.h"

namespace lh {

TweenPosition* TweenPosition::Begin(SceneObject* obj, float duration, Vec3 position) {
    return Begin(obj, duration, position, false);
}

TweenPosition* TweenPosition::Begin(SceneObject* obj, float duration, Vec3 position, bool world) {
    return BeginTween<TweenPosition>(obj, duration, "TweenPosition", [&](TweenPosition& t) {
        // Must come before value(), which reads the position in the space chosen here.
        t.worldSpace = world;
        t.from = t.value();
        t.to = position;
    });
}

Vec3 TweenPosition::value() const {
    Transform* t = transform();
    return worldSpace ? t->position() : t->localPosition();
}

void TweenPosition::SetValue(Vec3 v) {
    Transform* t = transform();
    if (worldSpace) t->SetPosition(v);
    else t->SetLocalPosition(v);
}

void TweenPosition::OnSample(float factor, float eased) {
    // From x = 0 to 10 at eased 0.25 gives 2.5; the ends are written without blending.
    SetValue(factor >= 1.0f ? to : factor <= 0.0f ? from : from + (to - from) * eased);
}

}  // namespace lh
