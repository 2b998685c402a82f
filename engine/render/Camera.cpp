/*
 * Maps points between world, viewport, screen and target pixels for an orthographic camera, and
 * picks the main camera. The mappings rest on pixelRect (where the viewport lies on the screen)
 * and halfExtents (how much world it shows); both are worked out on each call, so a change of
 * screen size or camera fields takes effect at once. Awake numbers the camera and registers it
 * with the RenderSystem, whose list main searches, and OnDestroy removes it.
 */
#include "render/Camera.h"

#include <algorithm>
#include <cmath>

#include "core/Transform.h"
#include "core/World.h"
#include "io/Device.h"
#include "render/RenderSystem.h"

namespace lh {

namespace {
// Counts from 1, so an m_Order of 0 means Awake has not run.
uint64_t NextCameraOrder() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

Camera* Camera::main() {
    auto* system = RenderSystem::Get();
    if (!system) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : system->cameras())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera") && (!best || c->m_Order < best->m_Order)) best = c;
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    auto* system = RenderSystem::Get();
    return system ? system->DrawOrder() : std::vector<Camera*>{};
}

Vec2 Camera::ScreenSize() { return Device::LayoutSize(); }

Rect Camera::pixelRect() const {
    Vec2 s = ScreenSize();
    return {rect.x * s.x, rect.y * s.y, rect.w * s.x, rect.h * s.y};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    return (p.w > 0 && p.h > 0) ? p.w / p.h : 1.0f;
}

Vec2 Camera::halfExtents() const {
    const float a = aspect();
    float h = orthographicSize;
    // Width is 2 * a * h, so the height needed is width / (2 * a). With a minimum of 16 and a size
    // of 5, a 4:3 viewport needs 6 and grows to it; a 16:9 one needs 4.5 and stays at 5.
    if (minVisibleWidth > 0 && a > 0) h = std::max(h, minVisibleWidth / (2 * a));
    return {h * a, h};
}

Rect Camera::ViewBounds() const {
    Vec2 c = transform()->position().xy();
    Vec2 h = halfExtents();
    float r = transform()->rotation() * kDeg2Rad;
    float cs = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
    // Half size of the upright box around the turned view: at 90 degrees, half extents of 8 by 5
    // become 5 by 8.
    Vec2 e{cs * h.x + sn * h.y, sn * h.x + cs * h.y};
    return {c.x - e.x, c.y - e.y, 2 * e.x, 2 * e.y};
}

Vec2 Camera::WorldToViewportPoint(Vec2 world) const {
    Vec2 h = halfExtents();
    Vec2 d = Rotate(world - transform()->position().xy(), -transform()->rotation());
    return {0.5f + (h.x != 0 ? d.x / (2 * h.x) : 0), 0.5f + (h.y != 0 ? d.y / (2 * h.y) : 0)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Rect p = pixelRect();
    Vec2 v = WorldToViewportPoint(world.xy());
    return {p.x + v.x * p.w, p.y + v.y * p.h, world.z - transform()->position().z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Rect p = pixelRect();
    Vec2 h = halfExtents();
    // An empty viewport counts as its centre, which avoids a division by zero.
    float vx = p.w != 0 ? (screen.x - p.x) / p.w : 0.5f;
    float vy = p.h != 0 ? (screen.y - p.y) / p.h : 0.5f;
    Vec2 d{(vx - 0.5f) * 2 * h.x, (vy - 0.5f) * 2 * h.y};
    Vec3 c = transform()->position();
    Vec2 w = c.xy() + Rotate(d, transform()->rotation());
    return {w.x, w.y, c.z + screen.z};
}

Affine2 Camera::WorldToTargetPixels() const {
    Vec2 screen = ScreenSize();
    Rect p = pixelRect();
    Vec2 h = halfExtents();
    Vec2 c = transform()->position().xy();
    float r = transform()->rotation() * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    float kx = h.x != 0 ? p.w / (2 * h.x) : 0, ky = h.y != 0 ? p.h / (2 * h.y) : 0;
    Affine2 m;
    m.a = kx * cs;
    m.b = kx * sn;
    // The offset puts the camera's position in the middle of the viewport.
    m.c = p.x + p.w * 0.5f - m.a * c.x - m.b * c.y;
    // Target rows grow downwards, world y upwards.
    m.d = ky * sn;
    m.e = -ky * cs;
    m.f = screen.y - p.y - p.h * 0.5f - m.d * c.x - m.e * c.y;
    return m;
}

PixelRect Camera::TargetViewport() const {
    Vec2 s = ScreenSize();
    Rect p = pixelRect();
    // Edges are rounded, not sizes, so viewports sharing an edge meet without gap or overlap:
    // halves of a 101 pixel wide screen both round 50.5 to 51 and get 51 and 50 pixels.
    int x0 = static_cast<int>(std::lround(std::clamp(p.x, 0.0f, s.x)));
    int x1 = static_cast<int>(std::lround(std::clamp(p.x + p.w, 0.0f, s.x)));
    int y0 = static_cast<int>(std::lround(std::clamp(s.y - (p.y + p.h), 0.0f, s.y)));
    int y1 = static_cast<int>(std::lround(std::clamp(s.y - p.y, 0.0f, s.y)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void Camera::Awake() {
    m_Order = NextCameraOrder();
    m_System = RenderSystem::Get();
    if (m_System) m_System->AddCamera(this);
}

void Camera::OnDestroy() {
    if (m_System) m_System->RemoveCamera(this);
    m_System = nullptr;
}

}  // namespace lh
