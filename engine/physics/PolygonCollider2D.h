// PolygonCollider2D: a closed outline. A convex outline of up to 8 points is one shape;
// a concave or longer one is split into convex pieces.
#pragma once

#include "physics/Collider2D.h"

namespace lh {

class PolygonCollider2D final : public Collider2D {
public:
    // Local points (before offset and scale), either winding, not crossing itself. Fewer
    // than 3 distinct points, collinear points or a crossing outline are refused with a
    // log line and the previous outline is kept.
    const std::vector<Vec2>& points() const { return m_Points; }
    void SetPoints(std::vector<Vec2> points);

protected:
    bool BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out,
                     std::string& error) const override;

private:
    friend void RegisterPhysicsTypes();
    std::vector<Vec2> m_Points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace lh
