#include "gui/UIScrollView.h"

#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "gui/UICamera.h"
#include "gui/UIPanel.h"
#include "gui/UIWidget.h"
#include "render/Camera.h"

namespace lh {

namespace {
// Stops a slide once it is slower than this (panel units per second).
constexpr float kRestSpeed = 1.0f;

// The range an offset along one axis may take so that content [lo, hi] keeps covering the
// clip range [clipLo, clipHi], or stays aligned to `alignHigh`'s edge when it fits.
// A point of t's space in the space of `ancestor`, through the local poses in between, so
// that plain layouts (no rotation, unit scales) come out exact; through world space when
// `ancestor` is not above t.
Vec2 ToAncestorSpace(const Transform* t, Vec2 p, const Transform* ancestor) {
    const Transform* start = t;
    Vec2 q = p;
    for (; t && t != ancestor; t = t->parent()) {
        Vec3 s = t->localScale();
        Vec3 pos = t->localPosition();
        q = Rotate({q.x * s.x, q.y * s.y}, t->localRotation()) + Vec2{pos.x, pos.y};
    }
    if (t == ancestor) return q;
    return ancestor->InverseTransformPoint(start->TransformPoint(p));
}

// Moves obj by d given in the space of `space`: in its own local position when `space` is
// its parent's, so repeated drags do not gather rounding.
void MoveIn(SceneObject* obj, const Transform* space, Vec2 d) {
    Transform* t = obj->transform();
    if (t->parent() == space) {
        t->SetLocalPosition(t->localPosition() + Vec3{d.x, d.y, 0});
        return;
    }
    Vec2 world = space->TransformPoint(d) - space->TransformPoint({0, 0});
    t->Translate({world.x, world.y, 0});
}

float Limit(float offset, float lo, float hi, float clipLo, float clipHi, bool alignHigh) {
    if (hi - lo <= clipHi - clipLo) return alignHigh ? clipHi - hi : clipLo - lo;
    return Mathf::Clamp(offset, clipHi - hi, clipLo - lo);
}
}  // namespace

UIPanel* UIScrollView::panel() const { return GetComponent<UIPanel>(); }

SceneObject* UIScrollView::Content() const {
    if (SceneObject* c = content.Get()) return c;
    SceneObject* o = gameObject();
    return o && o->childCount() > 0 ? o->GetChild(0) : nullptr;
}

bool UIScrollView::ContentBounds(Rect& out) const {
    SceneObject* c = Content();
    if (!c) return false;
    Transform* space = transform();
    bool any = false;
    Vec2 lo, hi;
    for (UIWidget* w : c->GetComponentsInChildren<UIWidget>()) {
        Rect r = w->localRect();
        Transform* t = w->transform();
        const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        for (Vec2 corner : corners) {
            Vec2 p = ToAncestorSpace(t, corner, space);
            if (!any) {
                lo = hi = p;
                any = true;
            }
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    if (any) out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return any;
}

Vec2 UIScrollView::MoveRelative(Vec2 d) {
    SceneObject* c = Content();
    if (!c || !Mathf::IsFinite(d)) return {};
    if (movement == Movement::Horizontal) d.y = 0;
    if (movement == Movement::Vertical) d.x = 0;
    UIPanel* p = panel();
    Rect bounds;
    if (p && p->clipping && ContentBounds(bounds)) {
        Rect clip = p->clipRect();
        if (movement != Movement::Vertical)
            d.x = Limit(d.x, bounds.x, bounds.x + bounds.w, clip.x, clip.x + clip.w, false);
        if (movement != Movement::Horizontal)
            d.y = Limit(d.y, bounds.y, bounds.y + bounds.h, clip.y, clip.y + clip.h, true);
    }
    if (d.x == 0 && d.y == 0) return {};
    MoveIn(c, transform(), d);
    return d;
}

// A request of nothing is still clamped: content beyond a limit, or content that fits,
// snaps into place.
void UIScrollView::RestrictWithinBounds() { MoveRelative({0, 0}); }

void UIScrollView::ResetPosition() {
    UIPanel* p = panel();
    Rect bounds;
    SceneObject* c = Content();
    if (!c || !p || !ContentBounds(bounds)) return;
    Rect clip = p->clipRect();
    Vec2 d{movement != Movement::Vertical ? clip.x - bounds.x : 0.0f,
           movement != Movement::Horizontal ? (clip.y + clip.h) - (bounds.y + bounds.h) : 0.0f};
    MoveIn(c, transform(), d);
    m_Velocity = {};
}

Vec2 UIScrollView::ScreenToPanelDelta(Vec2 screenDelta) const {
    Camera* cam = UICamera::currentCamera();
    if (!cam) {
        for (Camera* c : Camera::allCameras())
            if (c->SeesLayer(gameObject()->layer())) {
                cam = c;
                break;
            }
    }
    if (!cam) return {};
    Vec3 a = cam->ScreenToWorldPoint({0, 0, 0});
    Vec3 b = cam->ScreenToWorldPoint({screenDelta.x, screenDelta.y, 0});
    Transform* space = transform();
    return space->InverseTransformPoint(b.xy()) - space->InverseTransformPoint(a.xy());
}

void UIScrollView::Press(bool down) {
    if (!enabled()) return;
    m_Pressed = down;
    if (down) m_Velocity = {};
}

void UIScrollView::Drag(Vec2 screenDelta) {
    if (!enabled()) return;
    Vec2 moved = MoveRelative(ScreenToPanelDelta(screenDelta));
    float dt = Time::unscaledDeltaTime();
    if (momentumAmount > 0 && dt > 0) {
        // Smoothed over a few frames so one jittery step does not decide the slide.
        m_Velocity = Vec2::Lerp(m_Velocity, moved / dt * momentumAmount, 0.5f);
    }
}

void UIScrollView::OnDisable() {
    m_Pressed = false;
    m_Velocity = {};
}

void UIScrollView::Update() {
    if (m_Pressed || momentumAmount <= 0) return;
    if (m_Velocity.LengthSquared() < kRestSpeed * kRestSpeed) {
        m_Velocity = {};
        return;
    }
    float dt = Time::unscaledDeltaTime();
    Vec2 want = m_Velocity * dt;
    Vec2 moved = MoveRelative(want);
    // A limit stops the slide along its axis.
    if (std::fabs(moved.x - want.x) > 1e-4f) m_Velocity.x = 0;
    if (std::fabs(moved.y - want.y) > 1e-4f) m_Velocity.y = 0;
    m_Velocity *= std::exp(-dampenStrength * dt);
}

}  // namespace lh
