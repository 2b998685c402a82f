// TweenScale: tweens an object's local scale.
#pragma once

#include "core/Math.h"
#include "gui/UITweener.h"

namespace lh {

class TweenScale : public UITweener {
public:
    Vec3 from{1, 1, 1};
    Vec3 to{1, 1, 1};

    // Reuses obj's TweenScale (or adds one) and plays it from the current local scale to
    // `scale` over duration seconds. Null (logged) for a null or dead object.
    static TweenScale* Begin(SceneObject* obj, float duration, Vec3 scale);

    Vec3 value() const;
    void SetValue(Vec3 v);

protected:
    void OnSample(float factor, float eased) override;
};

}  // namespace lh
