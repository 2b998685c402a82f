// EdgeCollider2D: an open line of connected segments, for ground and walls. Box2D makes
// it one-sided: shapes collide with it on the right of its direction of travel, so run a
// ground line from right to left (a mirroring scale flips the side). It encloses no
// area, so point queries never find it.
#pragma once

#include "physics/Collider2D.h"

namespace lh {

class EdgeCollider2D final : public Collider2D {
public:
    // Local points (before offset and scale). Points closer than Box2D's linear slop to
    // the previous one are dropped; fewer than 2 distinct points are refused with a log
    // line and the previous line is kept.
    const std::vector<Vec2>& points() const { return m_Points; }
    void SetPoints(std::vector<Vec2> points);

protected:
    bool BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out,
                     std::string& error) const override;

private:
    friend void RegisterPhysicsTypes();
    std::vector<Vec2> m_Points{{0.5f, 0}, {-0.5f, 0}};
};

}  // namespace lh
