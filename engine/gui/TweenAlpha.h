// TweenAlpha: tweens the alpha of what its object shows: the first of a UIWidget, a
// UIPanel, a SpriteRenderer or a MeshRenderer found on the object, looked up again
// whenever the object gained or lost a component since the last sample (an object with
// none of them is left alone).
#pragma once

#include <cstdint>

#include "gui/UITweener.h"

namespace lh {

class MeshRenderer;
class SpriteRenderer;
class UIPanel;
class UIWidget;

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

private:
    // What the alpha is read from and written to: at most one is set.
    struct Target {
        UIWidget* widget = nullptr;
        UIPanel* panel = nullptr;
        SpriteRenderer* sprite = nullptr;
        MeshRenderer* mesh = nullptr;
    };
    const Target& Find() const;
    mutable Target m_Target;
    mutable uint64_t m_TargetStamp = ~0ull;  // the object's EditStamp when m_Target was found
};

}  // namespace lh
