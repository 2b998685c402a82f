/*
 * Fades whichever component Find picks on the object. Begin takes the present alpha as the start,
 * and OnSample blends towards the end value and writes it through SetValue; reading and writing
 * both go through Find, so they act on the same target.
 */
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

// Reuses the cached target while the object's stamp is unchanged and the component is alive.
// Having found none counts as alive, so an empty result is kept until the stamp changes.
const TweenAlpha::Target& TweenAlpha::Find() const {
    SceneObject* o = gameObject();
    auto alive = [](const Target& t) {
        const Component* c = t.mesh;
        if (t.widget) c = t.widget;
        else if (t.panel) c = t.panel;
        else if (t.sprite) c = t.sprite;
        return !c || c->IsAlive();
    };
    if (m_TargetStamp == o->EditStamp() && alive(m_Target)) return m_Target;
    // Cleared first so that at most one pointer is set after the search.
    m_Target = {};
    if (auto* w = o->GetComponent<UIWidget>()) m_Target.widget = w;
    else if (auto* p = o->GetComponent<UIPanel>()) m_Target.panel = p;
    else if (auto* s = o->GetComponent<SpriteRenderer>()) m_Target.sprite = s;
    else m_Target.mesh = o->GetComponent<MeshRenderer>();
    m_TargetStamp = o->EditStamp();
    return m_Target;
}

float TweenAlpha::value() const {
    const Target& t = Find();
    if (t.widget) return t.widget->alpha();
    if (t.panel) return t.panel->alpha;
    if (t.sprite) return t.sprite->color.a;
    if (t.mesh) return t.mesh->color.a;
    return 1;
}

void TweenAlpha::SetValue(float a) {
    a = Mathf::Clamp01(a);
    const Target& t = Find();
    if (t.widget) t.widget->SetAlpha(a);
    else if (t.panel) t.panel->alpha = a;
    else if (t.sprite) t.sprite->color.a = a;
    else if (t.mesh) t.mesh->color.a = a;
}

void TweenAlpha::OnSample(float factor, float eased) {
    // The ends are written exactly, whatever eased holds. Between them, 0.2 to 1 at eased 0.5
    // gives 0.6.
    SetValue(factor >= 1.0f ? to : factor <= 0.0f ? from : from + (to - from) * eased);
}

}  // namespace lh
