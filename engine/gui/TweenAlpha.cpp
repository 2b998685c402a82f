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

const TweenAlpha::Target& TweenAlpha::FindTarget() const {
    SceneObject* o = gameObject();
    // A component's type never changes, so the same live components give the same target.
    auto same = [&] {
        size_t k = 0;
        for (const auto& c : o->components()) {
            if (!c->IsAlive()) continue;
            if (k == m_FoundAmong.size() || m_FoundAmong[k].Get() != c.get()) return false;
            ++k;
        }
        return k == m_FoundAmong.size();
    };
    if (m_Found && same()) return m_Target;
    Target& t = m_Target;
    t = {};
    if (!(t.widget = o->GetComponent<UIWidget>()) && !(t.panel = o->GetComponent<UIPanel>()) &&
        !(t.sprite = o->GetComponent<SpriteRenderer>()))
        t.mesh = o->GetComponent<MeshRenderer>();
    m_FoundAmong.clear();
    for (const auto& c : o->components())
        if (c->IsAlive()) m_FoundAmong.emplace_back(c.get());
    m_Found = true;
    return t;
}

float TweenAlpha::value() const {
    const Target& t = FindTarget();
    if (t.widget) return t.widget->alpha();
    if (t.panel) return t.panel->alpha;
    if (t.sprite) return t.sprite->color.a;
    if (t.mesh) return t.mesh->color.a;
    return 1;
}

void TweenAlpha::SetValue(float a) {
    a = Mathf::Clamp01(a);
    const Target& t = FindTarget();
    if (t.widget) t.widget->SetAlpha(a);
    else if (t.panel) t.panel->alpha = a;
    else if (t.sprite) t.sprite->color.a = a;
    else if (t.mesh) t.mesh->color.a = a;
}

void TweenAlpha::OnSample(float factor, float eased) {
    SetValue(factor >= 1.0f ? to : factor <= 0.0f ? from : from + (to - from) * eased);
}

}  // namespace lh
