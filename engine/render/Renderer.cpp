/*
 * Supplies what all renderers share: joining and leaving the render system, the sorting layer
 * lookup, and the cached mapping from local to world space. Awake must run before the render
 * system can see a renderer.
 */
#include "render/Renderer.h"

#include <cmath>

#include "core/Transform.h"
#include "core/World.h"
#include "render/RenderSystem.h"
#include "scene/ProjectSettings.h"

namespace lh {

namespace {
// Starts at 1, so an order of 0 marks a renderer that has not been through Awake.
uint64_t NextRendererOrder() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

int Renderer::sortingLayerIndex() const {
    const ProjectSettings& s = ProjectSettings::Current();
    int i = s.SortingLayerIndex(sortingLayerName);
    if (i < 0) i = s.SortingLayerIndex("Default");
    return i < 0 ? 0 : i;
}

namespace {
bool g_GeometryReuse = true;
}

void Renderer::SetGeometryReuse(bool on) { g_GeometryReuse = on; }
bool Renderer::geometryReuse() { return g_GeometryReuse; }

Affine2 Renderer::LocalToWorld() const {
    Transform* t = transform();
    if (g_GeometryReuse && t->WorldVersion() == m_LocalToWorldVersion) return m_LocalToWorld;
    Vec3 p = t->position();
    Vec3 s = t->lossyScale();
    float r = t->rotation() * kDeg2Rad, c = std::cos(r), sn = std::sin(r);
    // Scale is applied first, then rotation, then position. At 90 degrees with scale (2, 1), local
    // (1, 0) lands at position + (0, 2).
    m_LocalToWorld = {c * s.x, -sn * s.y, p.x, sn * s.x, c * s.y, p.y};
    m_LocalToWorldVersion = t->WorldVersion();
    return m_LocalToWorld;
}

void Renderer::Awake() {
    m_Order = NextRendererOrder();
    m_System = RenderSystem::Get();
    if (m_System) m_System->AddRenderer(this);
}

void Renderer::OnDestroy() {
    if (m_System) m_System->RemoveRenderer(this);
    m_System = nullptr;
}

Affine2 Compose(const Affine2& m, const Affine2& n) {
    return {m.a * n.a + m.b * n.d, m.a * n.b + m.b * n.e, m.a * n.c + m.b * n.f + m.c,
            m.d * n.a + m.e * n.d, m.d * n.b + m.e * n.e, m.d * n.c + m.e * n.f + m.f};
}

Rect TransformRect(const Affine2& m, const Rect& local) {
    // All four corners are needed because rotation changes which are outermost: a 2 by 1 rect at
    // the origin turned 90 degrees becomes {-1, 0, 1, 2}.
    Vec2 corners[4] = {m.Apply(local.Min()), m.Apply({local.x + local.w, local.y}), m.Apply(local.Max()),
                       m.Apply({local.x, local.y + local.h})};
    Vec2 lo = corners[0], hi = corners[0];
    for (auto& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace lh
