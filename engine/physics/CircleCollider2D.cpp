/*
 * Checks a circle's radius and builds one Box2D circle from it. SetRadius stores only usable
 * positive values, and BuildShapes applies the frame's scale to them.
 */
#include "physics/CircleCollider2D.h"

#include <box2d/box2d.h>

#include "physics/PhysicsMath.h"

namespace lh {

void CircleCollider2D::SetRadius(float radius) {
    if (!physics::Usable(radius) || radius <= 0) {
        Refuse("refusing a degenerate circle radius");
        return;
    }
    if (radius == m_Radius) return;
    m_Radius = radius;
    ShapeChanged();
}

bool CircleCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out,
                                   std::string& error) const {
    // A Box2D circle cannot become an ellipse, so one factor is chosen: radius 0.5 at scale (-4,
    // 2) gives 2.
    float r = m_Radius * std::max(std::fabs(frame.scale.x), std::fabs(frame.scale.y));
    if (!physics::Usable(r) || r <= 0) {
        error = "the circle is degenerate (radius " + std::to_string(m_Radius) + ")";
        return false;
    }
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_p = physics::ToB2(frame.ToBody(offset()));
    circle->m_radius = r;
    out.push_back(std::move(circle));
    return true;
}

}  // namespace lh
