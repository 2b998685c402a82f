// TweenAlpha: tweens the alpha of what its object shows: the first of a UIWidget, a
// UIPanel, a SpriteRenderer or a MeshRenderer found on the object, looked up again
// whenever the object's live components changed (an object with none of them is left
// alone).
#pragma once

#include <vector>

#include "core/Object.h"
#include "gui/UITweener.h"

namespace lh {

class UIWidget;
class UIPanel;
class SpriteRenderer;
class MeshRenderer;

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
    // At most one is set: the one the alpha goes to.
    struct Target {
        UIWidget* widget = nullptr;
        UIPanel* panel = nullptr;
        SpriteRenderer* sprite = nullptr;
        MeshRenderer* mesh = nullptr;
    };
    const Target& FindTarget() const;
    // The target as last found, and the object's live components, in order, it was found among.
    mutable Target m_Target;
    mutable std::vector<Ref<Component>> m_FoundAmong;
    mutable bool m_Found = false;
};

}  // namespace lh
