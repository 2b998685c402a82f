#include "gui/TweenAlpha.h"

#include "core/SceneObject.h"
#include "gui/UIPanel.h"
#include "gui/UIWidget.h"
#include "render/MeshRenderer.h"
#include "render/SpriteRenderer.h"

namespace lh {

TweenAlpha* TweenAlpha::Begin(SceneObject* obj, float duration, float alpha) {
    return BeginTween<TweenAlpha>(obj, duration, "TweenAlpha", [&](TweenAlpha& t) {
        t.from = t.value();
        t.to = alpha;
    });
}

float TweenAlpha::value() const {
    SceneObject* o = gameObject();
    if (auto* w = o->GetComponent<UIWidget>()) return w->alpha();
    if (auto* p = o->GetComponent<UIPanel>()) return p->alpha;
    if (auto* s = o->GetComponent<SpriteRenderer>()) return s->color.a;
    if (auto* m = o->GetComponent<MeshRenderer>()) return m->color.a;
    return 1;
}

void TweenAlpha::SetValue(float a) {
    a = Mathf::Clamp01(a);
    SceneObject* o = gameObject();
    if (auto* w = o->GetComponent<UIWidget>()) w->SetAlpha(a);
    else if (auto* p = o->GetComponent<UIPanel>()) p->alpha = a;
    else if (auto* s = o->GetComponent<SpriteRenderer>()) s->color.a = a;
    else if (auto* m = o->GetComponent<MeshRenderer>()) m->color.a = a;
}

void TweenAlpha::OnSample(float factor, float eased) {
    SetValue(factor >= 1.0f ? to : factor <= 0.0f ? from : from + (to - from) * eased);
}

}  // namespace lh
