// Splitting a polygon outline into pieces Box2D accepts (convex, 3 to 8 vertices, not
// degenerate). Internal to the physics module; points are in body space.
#pragma once

#include <string>
#include <vector>

#include "core/Math.h"

namespace lh::physics {

// True when Box2D's b2PolygonShape::Set takes these points without asserting: 3 to 8
// points, at least 3 apart by more than its weld distance, enclosing a real area.
bool IsValidConvexPiece(const std::vector<Vec2>& points);

// Splits a simple outline (either winding, not crossing itself) into convex pieces of at
// most 8 vertices: a convex outline of up to 8 points stays whole, anything else is
// triangulated by ear clipping and the triangles merged back greedily. Returns false with
// a reason, and no pieces, for fewer than 3 distinct points, collinear points, a crossing
// outline or pieces too thin to keep.
bool DecomposeOutline(const std::vector<Vec2>& outline, std::vector<std::vector<Vec2>>& pieces, std::string& error);

}  // namespace lh::physics
