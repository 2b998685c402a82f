// Mesh: triangles in an object's own space, drawn by a MeshRenderer. Plain data: fill
// the arrays and the renderer reads them every frame it draws.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace lh {

struct Mesh {
    std::vector<Vec3> vertices;  // world units, the object's own space
    std::vector<Vec2> uv;  // one per vertex, (0, 0) = the texture's bottom-left; optional
    std::vector<Color> colors;  // one per vertex; optional (white)
    std::vector<int> triangles;  // three vertex indices per triangle

    // False when an index is out of range or the triangle list is not a multiple of three;
    // the renderer then draws nothing.
    // One pass without branches over the indices (a negative one reads as a huge unsigned
    // one). Checked every frame a mesh is drawn through its vertices; headless, where only
    // counts are drawn, once per revision.
    bool IsValid() const {
        if (triangles.size() % 3 != 0) return false;
        if (triangles.empty()) return true;
        unsigned highest = 0;
        for (int i : triangles) highest = std::max(highest, static_cast<unsigned>(i));
        return static_cast<size_t>(highest) < vertices.size();
    }
    void Clear() {
        vertices.clear();
        uv.clear();
        colors.clear();
        triangles.clear();
        ++revision;
    }

    // Overwrites count vertices from first in place, for meshes whose vertices move every
    // step (water surfaces): no storage is reallocated and the renderer's texture and
    // buffers are kept. A range past the end is cut to the vertices there are.
    void UpdateVertices(int first, const Vec3* data, int count) {
        if (first < 0 || count <= 0 || static_cast<size_t>(first) >= vertices.size()) return;
        size_t n = std::min(static_cast<size_t>(count), vertices.size() - static_cast<size_t>(first));
        std::copy(data, data + n, vertices.begin() + first);
        ++revision;
    }

    // Bumped by UpdateVertices and Clear; code that edits the arrays directly bumps it
    // itself, so renderers know their cached bounds and index check are stale.
    uint64_t revision = 0;
};

}  // namespace lh
