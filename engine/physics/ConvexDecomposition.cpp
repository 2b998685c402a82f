#include "physics/ConvexDecomposition.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace lh::physics {

namespace {

constexpr int kMaxVertices = b2_maxPolygonVertices;
// Box2D welds polygon points closer than half its linear slop.
constexpr float kWeld = 0.5f * b2_linearSlop;
// Pieces below this area are slivers left by nearly collinear points; well above
// FLT_EPSILON, which Box2D asserts on when computing the centroid.
constexpr float kMinPieceArea = 1e-6f;

double SignedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return a * 0.5;
}

// Orientation of c relative to the directed line a→b, with a tolerance scaled to the
// edge lengths so nearly collinear points count as collinear.
int Orientation(Vec2 a, Vec2 b, Vec2 c) {
    double abx = b.x - a.x, aby = b.y - a.y, acx = c.x - a.x, acy = c.y - a.y;
    double cr = abx * acy - aby * acx;
    double scale = std::sqrt((abx * abx + aby * aby) * (acx * acx + acy * acy));
    if (std::fabs(cr) <= 1e-7 * scale) return 0;
    return cr > 0 ? 1 : -1;
}

bool OnSegment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
        p.y <= std::max(a.y, b.y);
}

bool SegmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d), o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
    if (o1 != o2 && o3 != o4 && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0) return true;
    if (o1 == 0 && OnSegment(a, b, c)) return true;
    if (o2 == 0 && OnSegment(a, b, d)) return true;
    if (o3 == 0 && OnSegment(c, d, a)) return true;
    if (o4 == 0 && OnSegment(c, d, b)) return true;
    return false;
}

bool IsConvexCcw(const std::vector<Vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (Orientation(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0) return false;
    return true;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Inclusive of the edges: a reflex vertex touching the ear blocks it.
    return Orientation(a, b, p) >= 0 && Orientation(b, c, p) >= 0 && Orientation(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon; false if no ear can be found
// (only for outlines the earlier checks should have refused).
bool Triangulate(const std::vector<Vec2>& p, std::vector<std::vector<int>>& triangles) {
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
    while (idx.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            int o = Orientation(p[a], p[b], p[c]);
            if (o < 0) continue;
            if (o == 0) {  // a flat vertex: drop it without a triangle
                idx.erase(idx.begin() + static_cast<long>(i));
                clipped = true;
                break;
            }
            bool blocked = false;
            for (int k : idx) {
                if (k == a || k == b || k == c) continue;
                if (InTriangle(p[k], p[a], p[b], p[c])) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            triangles.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) return false;
    }
    if (idx.size() == 3 && Orientation(p[idx[0]], p[idx[1]], p[idx[2]]) > 0) triangles.push_back(idx);
    return true;
}

// Joins two counter-clockwise index polygons along their shared edge (u, v in a, v, u in
// b); empty when they do not share one.
std::vector<int> Join(const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        int u = a[i], v = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j) {
            if (b[j] != v || b[(j + 1) % b.size()] != u) continue;
            std::vector<int> out;
            // a from v round to u, then b's vertices strictly between u and v.
            for (size_t k = 0; k < a.size(); ++k) out.push_back(a[(i + 1 + k) % a.size()]);
            for (size_t k = 2; k < b.size(); ++k) out.push_back(b[(j + k) % b.size()]);
            return out;
        }
    }
    return {};
}

std::vector<Vec2> Points(const std::vector<Vec2>& p, const std::vector<int>& idx) {
    std::vector<Vec2> out;
    out.reserve(idx.size());
    for (int i : idx) out.push_back(p[i]);
    return out;
}

}  // namespace

bool IsValidConvexPiece(const std::vector<Vec2>& points) {
    if (points.size() < 3 || points.size() > static_cast<size_t>(kMaxVertices)) return false;
    std::vector<Vec2> welded;
    for (const Vec2& v : points) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
        bool unique = true;
        for (const Vec2& w : welded)
            if ((v - w).LengthSquared() < kWeld * kWeld) {
                unique = false;
                break;
            }
        if (unique) welded.push_back(v);
    }
    if (welded.size() < 3) return false;
    return std::fabs(SignedArea(welded)) > kMinPieceArea;
}

bool DecomposeOutline(const std::vector<Vec2>& outline, std::vector<std::vector<Vec2>>& pieces, std::string& error) {
    pieces.clear();
    std::vector<Vec2> p;
    for (const Vec2& v : outline) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            error = "a point is not finite";
            return false;
        }
        if (p.empty() || (v - p.back()).LengthSquared() > kWeld * kWeld) p.push_back(v);
    }
    while (p.size() > 1 && (p.front() - p.back()).LengthSquared() <= kWeld * kWeld) p.pop_back();
    if (p.size() < 3) {
        error = "fewer than 3 distinct points";
        return false;
    }
    double area = SignedArea(p);
    if (std::fabs(area) <= kMinPieceArea) {
        error = "the points are collinear";
        return false;
    }
    if (area < 0) std::reverse(p.begin(), p.end());
    // Drop points in the middle of a straight run: they add vertices, not shape.
    for (size_t i = 0; p.size() > 3 && i < p.size();) {
        if (Orientation(p[(i + p.size() - 1) % p.size()], p[i], p[(i + 1) % p.size()]) == 0)
            p.erase(p.begin() + static_cast<long>(i));
        else ++i;
    }
    if (p.size() < 3) {
        error = "the points are collinear";
        return false;
    }
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsIntersect(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) {
                error = "the outline crosses itself";
                return false;
            }
        }
    if (IsConvexCcw(p) && n <= static_cast<size_t>(kMaxVertices)) {
        if (!IsValidConvexPiece(p)) {
            error = "the shape is too thin";
            return false;
        }
        pieces.push_back(p);
        return true;
    }
    std::vector<std::vector<int>> polys;
    if (!Triangulate(p, polys)) {
        error = "the outline could not be split into convex pieces";
        return false;
    }
    // Greedy merging of neighbours while the union stays convex and small enough.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < polys.size() && !merged; ++i)
            for (size_t j = i + 1; j < polys.size() && !merged; ++j) {
                if (polys[i].size() + polys[j].size() - 2 > static_cast<size_t>(kMaxVertices)) continue;
                std::vector<int> joined = Join(polys[i], polys[j]);
                if (joined.empty() || !IsConvexCcw(Points(p, joined))) continue;
                polys[i] = std::move(joined);
                polys.erase(polys.begin() + static_cast<long>(j));
                merged = true;
            }
    }
    for (auto& poly : polys) {
        std::vector<Vec2> piece = Points(p, poly);
        if (IsValidConvexPiece(piece)) pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) {
        error = "the shape is too thin";
        return false;
    }
    return true;
}

}  // namespace lh::physics
