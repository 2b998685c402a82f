#include "physics/EdgeCollider2D.h"

#include <box2d/box2d.h>

#include "physics/PhysicsMath.h"

namespace lh {

namespace {
// Box2D asserts that neighbouring chain points are farther apart than its linear slop;
// the margin keeps rounding on the safe side.
constexpr float kMinGap = 1.01f * b2_linearSlop;

bool Chain(const std::vector<Vec2>& points, std::vector<b2Vec2>& out, std::string& error) {
    out.clear();
    for (const Vec2& p : points) {
        if (!physics::Usable(p)) {
            error = "a point is not finite";
            return false;
        }
        if (out.empty() || (p - physics::FromB2(out.back())).LengthSquared() > kMinGap * kMinGap)
            out.push_back(physics::ToB2(p));
    }
    if (out.size() < 2) {
        error = "fewer than 2 distinct points";
        return false;
    }
    return true;
}
}  // namespace

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    std::vector<b2Vec2> chain;
    std::string error;
    if (!Chain(points, chain, error)) {
        Refuse("refusing an edge line (" + error + ")");
        return;
    }
    m_Points = std::move(points);
    ShapeChanged();
}

bool EdgeCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out,
                                 std::string& error) const {
    std::vector<Vec2> local;
    local.reserve(m_Points.size());
    for (const Vec2& p : m_Points) local.push_back(frame.ToBody(p + offset()));
    std::vector<b2Vec2> v;
    if (!Chain(local, v, error)) {
        error = "the edge line is unusable: " + error;
        return false;
    }
    // Ghost vertices continue the end segments, so the ends collide like the middle.
    b2Vec2 prev = v[0] + (v[0] - v[1]);
    b2Vec2 next = v.back() + (v.back() - v[v.size() - 2]);
    auto chain = std::make_unique<b2ChainShape>();
    chain->CreateChain(v.data(), static_cast<int32>(v.size()), prev, next);
    out.push_back(std::move(chain));
    return true;
}

}  // namespace lh
