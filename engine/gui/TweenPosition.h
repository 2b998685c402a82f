// TweenPosition: tweens an object's position, local (default) or world.
#pragma once

#include "core/Math.h"
#include "gui/UITweener.h"

namespace lh {

class TweenPosition : public UITweener {
public:
    Vec3 from;
    Vec3 to;
    bool worldSpace = false;

    // Reuses obj's TweenPosition (or adds one) and plays it from the current position to
    // `position` over duration seconds. A later Begin replaces this pass. Null (logged)
    // for a null or dead object.
    static TweenPosition* Begin(SceneObject* obj, float duration, Vec3 position);
    static TweenPosition* Begin(SceneObject* obj, float duration, Vec3 position, bool worldSpace);

    // The position in the tween's space.
    Vec3 value() const;
    void SetValue(Vec3 v);

protected:
    void OnSample(float factor, float eased) override;
};

}  // namespace lh
