#include "gui/UIPanel.h"

#include <cmath>

#include "core/ComponentType.h"
#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"

namespace lh {

void UIPanel::SetClipRegion(Vec2 center, Vec2 size) {
    if (!Mathf::IsFinite(center) || !Mathf::IsFinite(size) || size.x < 0 || size.y < 0) {
        RefuseValue(this, "refusing a non-finite clip centre or a negative or non-finite clip size");
        return;
    }
    clipCenter = center;
    clipSize = size;
    clipping = true;
}

Rect UIPanel::clipRect() const {
    return {clipCenter.x - clipSize.x * 0.5f, clipCenter.y - clipSize.y * 0.5f, clipSize.x, clipSize.y};
}

void UIPanel::ClipCornersWorld(Vec2 out[4]) const {
    Rect r = clipRect();
    Transform* t = transform();
    out[0] = t->TransformPoint({r.x, r.y});
    out[1] = t->TransformPoint({r.x + r.w, r.y});
    out[2] = t->TransformPoint({r.x + r.w, r.y + r.h});
    out[3] = t->TransformPoint({r.x, r.y + r.h});
}

bool UIPanel::Contains(Vec2 worldPoint) const {
    if (!clipping) return true;
    Vec3 s = transform()->lossyScale();
    if (s.x == 0 || s.y == 0) return false;  // a panel squashed flat shows nothing
    return clipRect().Contains(transform()->InverseTransformPoint(worldPoint));
}

float UIPanel::finalAlpha() const { return AlphaAt(gameObject()); }

namespace {
// Calls fn for every enabled panel on obj and above it, nearest first, until fn returns
// false. Walks the component lists in place: hit tests call this for every candidate.
template <class Fn>
void ForEachPanel(const SceneObject* obj, Fn&& fn) {
    for (const SceneObject* o = obj; o; o = o->parent())
        for (auto& c : o->components())
            if (UIPanel* p = UIPanel::Cast(c.get()))
                if (p->IsAlive() && p->enabled() && !fn(p)) return;
}
}  // namespace

UIPanel* UIPanel::Cast(Component* c) {
    // The class is final, so its registered type identifies it exactly.
    return c && c->Type() == &ComponentTypeOf<UIPanel>() ? static_cast<UIPanel*>(c) : nullptr;
}

UIPanel* UIPanel::Find(const SceneObject* obj) {
    UIPanel* found = nullptr;
    ForEachPanel(obj, [&](UIPanel* p) {
        found = p;
        return false;
    });
    return found;
}

bool UIPanel::IsVisibleThrough(const SceneObject* obj, Vec2 worldPoint) {
    bool inside = true;
    ForEachPanel(obj, [&](UIPanel* p) {
        inside = p->Contains(worldPoint);
        return inside;
    });
    return inside;
}

float UIPanel::AlphaAt(const SceneObject* obj) {
    float a = 1;
    ForEachPanel(obj, [&](UIPanel* p) {
        a *= Mathf::Clamp01(p->alpha);
        return true;
    });
    return a;
}

}  // namespace lh
