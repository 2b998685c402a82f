// TweenAlpha: tweens the alpha of what its object shows: the first of a UIWidget, a
// UIPanel, a SpriteRenderer or a MeshRenderer found on the object, looked up each time
// it samples (an object with none of them is left alone).
#pragma once

#include "gui/UITweener.h"

namespace lh {

class TweenAlpha : public UITweener {
public:
    float from = 1;
    float to = 1;

    // Reuses obj's TweenAlpha (or adds one) and plays it from the current alpha to `alpha`
    // over duration seconds. Null (logged) for a null or dead object.
    static TweenAlpha* Begin(SceneObject* obj, float duration, float alpha);

    // The current alpha of the object's target; 1 when it has none.
    float value() const;
    void SetValue(float a);

protected:
    void OnSample(float factor, float eased) override;
};

}  // namespace lh
