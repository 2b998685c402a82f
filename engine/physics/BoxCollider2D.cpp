/*
 * Checks a box's size and edge radius and turns them into one Box2D polygon. The setters keep
 * unusable values out of the fields and call ShapeChanged only on a real change; BuildShapes
 * combines the fields with the frame's scale and angle.
 */
#include "physics/BoxCollider2D.h"

#include <box2d/box2d.h>

#include "physics/PhysicsMath.h"

namespace lh {

namespace {
// Half extents below this make Box2D's mass computation assert on a zero area.
constexpr float kMinHalfExtent = 0.5f * b2_linearSlop;
}  // namespace

void BoxCollider2D::SetSize(Vec2 size) {
    if (!physics::Usable(size) || size.x <= 0 || size.y <= 0) {
        Refuse("refusing a degenerate box size");
        return;
    }
    if (size == m_Size) return;
    m_Size = size;
    ShapeChanged();
}

void BoxCollider2D::SetEdgeRadius(float radius) {
    if (!physics::Usable(radius) || radius < 0) {
        Refuse("refusing a negative or non-finite edge radius");
        return;
    }
    if (radius == m_EdgeRadius) return;
    m_EdgeRadius = radius;
    ShapeChanged();
}

bool BoxCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out,
                                std::string& error) const {
    // A mirrored object has a negative scale, hence fabs: width 2 at scale -3 gives hx = 3.
    float hx = 0.5f * m_Size.x * std::fabs(frame.scale.x);
    float hy = 0.5f * m_Size.y * std::fabs(frame.scale.y);
    // Scale enters only here, so a size the setter accepted can still collapse: 1 x 1 at scale 0
    // gives hx = 0.
    if (!physics::Usable(hx) || !physics::Usable(hy) || hx < kMinHalfExtent || hy < kMinHalfExtent) {
        error = "the box is degenerate (size " + std::to_string(m_Size.x) + " x " + std::to_string(m_Size.y) +
            " at scale " + std::to_string(frame.scale.x) + ", " + std::to_string(frame.scale.y) + ")";
        return false;
    }
    // One radius serves both axes, so the larger scale wins: 0.1 at scale (2, 3) gives 0.3.
    float radius = m_EdgeRadius * std::max(std::fabs(frame.scale.x), std::fabs(frame.scale.y));
    if (!physics::Usable(radius) || radius < 0) {
        error = "the edge radius is not usable";
        return false;
    }
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(hx, hy, physics::ToB2(frame.ToBody(offset())), frame.angle);
    box->m_radius = b2_polygonRadius + radius;
    out.push_back(std::move(box));
    return true;
}

}  // namespace lh
