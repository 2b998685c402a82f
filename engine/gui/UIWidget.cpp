/*
 * Gives widgets their rectangle, effective alpha and panel clipping. Derived widgets pass a local
 * rectangle to ClippedBounds for their visible world box and to EmitRect for drawing. Both walk
 * from the widget's own object up through its parents and apply every enabled clipping panel on
 * the way. ClippedBounds works with axis-aligned boxes, whereas EmitRect cuts the real polygon, so
 * a rotated panel can give bounds larger than what is drawn.
 */
#include "gui/UIWidget.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "gui/UIPanel.h"
#include "render/Texture.h"

namespace lh {

namespace {

struct ClipVertex {
    Vec2 p;
    Vec2 uv;
};

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Keeps the part of a convex polygon on the inner side of the edge a→b (inside when the
// cross product has the sign `side`).
void ClipEdge(std::vector<ClipVertex>& poly, Vec2 a, Vec2 b, float side, std::vector<ClipVertex>& scratch) {
    // The result is built in scratch because each step still reads poly; the swap at the end lets
    // both buffers keep their memory for the next edge.
    scratch.clear();
    Vec2 edge = b - a;
    auto inside = [&](const ClipVertex& v) { return Cross(edge, v.p - a) * side >= 0; };
    for (size_t i = 0; i < poly.size(); ++i) {
        const ClipVertex& cur = poly[i];
        const ClipVertex& next = poly[(i + 1) % poly.size()];
        bool ci = inside(cur), ni = inside(next);
        if (ci) scratch.push_back(cur);
        if (ci != ni) {
            float dc = Cross(edge, cur.p - a), dn = Cross(edge, next.p - a);
            // The two ends lie on different sides, so dc and dn differ and the division is
            // defined. Values of 3 and -1 give t = 0.75. The same t is used for the uv, which
            // keeps the picture in place where it is cut.
            float t = dc / (dc - dn);
            scratch.push_back({Vec2::Lerp(cur.p, next.p, t), Vec2::Lerp(cur.uv, next.uv, t)});
        }
    }
    poly.swap(scratch);
}

}  // namespace

void UIWidget::SetAlpha(float a) {
    if (!std::isfinite(a)) {
        RefuseValue(this, "refusing a non-finite alpha");
        return;
    }
    color.a = Mathf::Clamp01(a);
}

// The colour is a public field and may hold an alpha outside [0, 1], hence the clamp before the
// panels' product.
float UIWidget::finalAlpha() const { return Mathf::Clamp01(color.a) * UIPanel::AlphaAt(gameObject()); }

void UIWidget::SetSize(float w, float h) {
    if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0) {
        RefuseValue(this, "refusing a negative or non-finite size");
        return;
    }
    width = w;
    height = h;
}

Rect UIWidget::localRect() const {
    float w = std::max(0.0f, width), h = std::max(0.0f, height);
    // A centred pivot with a size of 100 × 40 gives a min corner of (-50, -20). Negative sizes
    // written straight into the fields count as 0.
    return {-pivot.x * w, -pivot.y * h, w, h};
}

bool UIWidget::WorldBounds(Rect&) const { return false; }

bool UIWidget::Emit(SpriteBatch&, const Affine2&) { return false; }

bool UIWidget::ClippedBounds(Rect local, Rect& out) const {
    Rect box = TransformRect(LocalToWorld(), local);
    for (const SceneObject* o = gameObject(); o; o = o->parent()) {
        for (auto& c : o->components()) {
            UIPanel* panel = UIPanel::Cast(c.get());
            if (!panel || !panel->IsAlive() || !panel->enabled() || !panel->clipping) continue;
            Vec2 corners[4];
            panel->ClipCornersWorld(corners);
            Vec2 lo = corners[0], hi = corners[0];
            // The corners may be rotated or mirrored, so no fixed one can be taken as the minimum.
            for (Vec2 p : corners) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            float x0 = std::max(box.x, lo.x), y0 = std::max(box.y, lo.y);
            float x1 = std::min(box.x + box.w, hi.x), y1 = std::min(box.y + box.h, hi.y);
            // Boxes that merely touch leave a box of zero width or height and still count as
            // visible. On a false return, out is left untouched.
            if (x1 < x0 || y1 < y0) return false;
            box = {x0, y0, x1 - x0, y1 - y0};
        }
    }
    out = box;
    return true;
}

Color UIWidget::DrawColor() const {
    Color c = color;
    c.a = finalAlpha();
    return c;
}

bool UIWidget::EmitRect(SpriteBatch& batch, const Affine2& worldToPixels, const Texture* texture, Rect local, Rect uv,
                        Color tint) const {
    if (tint.a <= 0 || local.w <= 0 || local.h <= 0) return false;
    Affine2 toWorld = LocalToWorld();
    float u0 = uv.x, u1 = uv.x + uv.w, vTop = uv.y, vBottom = uv.y + uv.h;
    // Local y runs upwards and v downwards, so the lower corners take vBottom. The corners follow
    // the same order as those of ClipCornersWorld.
    std::vector<ClipVertex> poly = {
        {toWorld.Apply({local.x, local.y}), {u0, vBottom}},
        {toWorld.Apply({local.x + local.w, local.y}), {u1, vBottom}},
        {toWorld.Apply({local.x + local.w, local.y + local.h}), {u1, vTop}},
        {toWorld.Apply({local.x, local.y + local.h}), {u0, vTop}},
    };
    bool clipped = false;
    std::vector<ClipVertex> scratch;
    for (const SceneObject* o = gameObject(); o && !poly.empty(); o = o->parent()) {
        for (auto& c : o->components()) {
            UIPanel* panel = UIPanel::Cast(c.get());
            if (!panel || !panel->IsAlive() || !panel->enabled() || !panel->clipping) continue;
            Vec2 corners[4];
            panel->ClipCornersWorld(corners);
            // A mirrored panel turns its corners clockwise; the inner side follows.
            float area = Cross(corners[1] - corners[0], corners[3] - corners[0]);
            // A panel squashed to a line has no inner side, so nothing of the widget can show.
            if (area == 0) return false;
            float side = area > 0 ? 1.0f : -1.0f;
            for (int e = 0; e < 4 && !poly.empty(); ++e)
                ClipEdge(poly, corners[e], corners[(e + 1) % 4], side, scratch);
            clipped = true;
        }
    }
    // Clipping can leave nothing at all, or too few corners to form a triangle.
    if (poly.size() < 3) return false;
    // Without a clipping panel the polygon still has its four original corners and can go out as a
    // plain quad. After clipping it may have more or fewer, even if the panel cut nothing away.
    if (!clipped) {
        Vec2 px[4];
        for (int i = 0; i < 4; ++i) px[i] = worldToPixels.Apply(poly[static_cast<size_t>(i)].p);
        batch.AddQuad(texture, BlendMode::Alpha, px, uv, tint);
        return true;
    }
    std::vector<RenderVertex> verts;
    verts.reserve(poly.size());
    for (auto& v : poly) verts.push_back({worldToPixels.Apply(v.p), tint, v.uv});
    std::vector<int> indices;
    // Clipping a convex shape by straight edges keeps it convex, so a fan from corner 0 covers it.
    // Five corners give the triangles 0 1 2, 0 2 3 and 0 3 4.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    batch.Add(texture, BlendMode::Alpha, verts.data(), static_cast<int>(verts.size()), indices.data(),
              static_cast<int>(indices.size()));
    return true;
}

}  // namespace lh
