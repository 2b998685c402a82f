// SpriteBatch: gathers triangles that share a texture and blend mode and hands them to
// the backend as one draw call. A change of texture or blend mode, or Flush, ends a batch.
// Also the world-to-pixel mapping of the camera being drawn.
//
// The batch keeps its storage from frame to frame (the render system holds one for its
// whole life). Over a backend that does not look at vertices (the null backend), only the
// counts are kept: nothing is copied, and renderers may skip computing their vertices.
#pragma once

#include <vector>

#include "core/Math.h"
#include "render/RenderBackend.h"

namespace lh {

// p' = (a x + b y + c, d x + e y + f): world units to target pixels for one camera.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
};

class SpriteBatch {
public:
    // The backend is owned by the caller and must outlive the batch.
    explicit SpriteBatch(RenderBackend* backend) { SetBackend(backend); }
    // Between batches only (after Flush): anything still pending is dropped, since the
    // old backend may be gone already.
    void SetBackend(RenderBackend* backend);

    // False when the backend ignores vertices: Add may then be given null arrays (with
    // their counts), and a renderer need not compute them.
    bool wantsVertices() const { return m_WantsVertices; }

    // Appends triangles; indices refer to the given vertices (0-based). texture may be null.
    void Add(const Texture* texture, BlendMode blend, const RenderVertex* vertices, int vertexCount, const int* indices,
             int indexCount);
    // Appends a quad given its four corners in pixels in the order bottom-left,
    // bottom-right, top-right, top-left, with uv rect (u, v, w, h), v downwards. corners
    // may be null when wantsVertices is false.
    void AddQuad(const Texture* texture, BlendMode blend, const Vec2 corners[4], Rect uv, Color color);
    void Flush();

    int drawCalls() const { return m_DrawCalls; }
    int triangles() const { return m_Triangles; }
    void ResetCounts() {
        m_DrawCalls = 0;
        m_Triangles = 0;
    }

private:
    void Begin(const Texture* texture, BlendMode blend);
    RenderBackend* m_Backend = nullptr;
    bool m_WantsVertices = true;
    const Texture* m_Texture = nullptr;
    BlendMode m_Blend = BlendMode::Alpha;
    std::vector<RenderVertex> m_Vertices;
    std::vector<int> m_Indices;
    int m_CountedVertices = 0, m_CountedIndices = 0;  // what is pending when vertices are not kept
    int m_DrawCalls = 0, m_Triangles = 0;
};

}  // namespace lh
