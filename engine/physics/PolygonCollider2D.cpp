/*
 * Turns a closed outline into convex Box2D polygons. SetPoints decomposes the outline only as a
 * test and keeps the old one on failure; BuildShapes decomposes again, because offset and the
 * body's frame change the points.
 */
#include "physics/PolygonCollider2D.h"

#include <box2d/box2d.h>

#include "physics/ConvexDecomposition.h"
#include "physics/PhysicsMath.h"

namespace lh {

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    std::vector<std::vector<Vec2>> pieces;
    std::string error;
    if (!physics::DecomposeOutline(points, pieces, error)) {
        Refuse("refusing a polygon outline (" + error + ")");
        return;
    }
    m_Points = std::move(points);
    ShapeChanged();
}

bool PolygonCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out,
                                    std::string& error) const {
    std::vector<Vec2> outline;
    outline.reserve(m_Points.size());
    // The offset is added in local space, before the frame maps the point to the body.
    for (const Vec2& p : m_Points) outline.push_back(frame.ToBody(p + offset()));
    std::vector<std::vector<Vec2>> pieces;
    if (!physics::DecomposeOutline(outline, pieces, error)) {
        error = "the polygon is unusable: " + error;
        return false;
    }
    for (auto& piece : pieces) {
        // Relies on DecomposeOutline giving pieces of at most b2_maxPolygonVertices points.
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < piece.size(); ++i) v[i] = physics::ToB2(piece[i]);
        auto polygon = std::make_unique<b2PolygonShape>();
        polygon->Set(v, static_cast<int32>(piece.size()));
        out.push_back(std::move(polygon));
    }
    return true;
}

}  // namespace lh
