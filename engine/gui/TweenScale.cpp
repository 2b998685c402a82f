/*
 * Blends an object's local scale from its value at Begin to the requested one.
 */
#include "gui/TweenScale.h"

#include "core/Transform.h"

namespace lh {

TweenScale* TweenScale::Begin(SceneObject* obj, float duration, Vec3 scale) {
    return BeginTween<TweenScale>(obj, duration, "TweenScale", [&](TweenScale& t) {
        t.from = t.value();
        t.to = scale;
    });
}

Vec3 TweenScale::value() const { return transform()->localScale(); }

void TweenScale::SetValue(Vec3 v) { transform()->SetLocalScale(v); }

void TweenScale::OnSample(float factor, float eased) {
    // From 1 to 3 at eased 0.5 gives 2; factors at or beyond the ends write from or to exactly.
    SetValue(factor >= 1.0f ? to : factor <= 0.0f ? from : from + (to - from) * eased);
}

}  // namespace lh
