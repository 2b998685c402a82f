/*
 * Collects triangles into one vertex and index list, or into bare counts, until the texture or
 * blend mode changes or Flush is called. Add and AddQuad both go through Begin, which draws what
 * is pending before the new state replaces the old. The last batch stays pending until someone
 * calls Flush.
 */
#include "render/SpriteBatch.h"

#include <algorithm>

namespace lh {

void SpriteBatch::SetBackend(RenderBackend* backend) {
    m_Vertices.clear();
    m_Indices.clear();
    m_CountedVertices = m_CountedIndices = 0;
    m_Backend = backend;
    m_WantsVertices = !backend || backend->WantsVertices();
}

// Flush draws with the stored texture and blend mode, so it has to run before they are
// overwritten. With nothing pending, the state just changes and no draw call is counted.
void SpriteBatch::Begin(const Texture* texture, BlendMode blend) {
    bool pending = m_WantsVertices ? !m_Indices.empty() : m_CountedIndices > 0;
    if (pending && (texture != m_Texture || blend != m_Blend)) Flush();
    m_Texture = texture;
    m_Blend = blend;
}

void SpriteBatch::Add(const Texture* texture, BlendMode blend, const RenderVertex* vertices, int vertexCount,
                      const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    Begin(texture, blend);
    if (!m_WantsVertices) {
        m_CountedVertices += vertexCount;
        m_CountedIndices += indexCount;
        return;
    }
    // Incoming indices count from 0, so they are shifted by the vertices already held: a second
    // quad's 0, 1, 2 become 4, 5, 6. base must be read before the insert.
    const int base = static_cast<int>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + vertexCount);
    const size_t at = m_Indices.size();
    m_Indices.resize(at + static_cast<size_t>(indexCount));
    int* out = m_Indices.data() + at;
    if (base == 0) std::copy(indices, indices + indexCount, out);
    else
        for (int i = 0; i < indexCount; ++i) out[i] = base + indices[i];
}

void SpriteBatch::AddQuad(const Texture* texture, BlendMode blend, const Vec2 corners[4], Rect uv, Color color) {
    Begin(texture, blend);
    if (!m_WantsVertices) {
        m_CountedVertices += 4;
        m_CountedIndices += 6;
        return;
    }
    int base = static_cast<int>(m_Vertices.size());
    float u0 = uv.x, u1 = uv.x + uv.w, vTop = uv.y, vBottom = uv.y + uv.h;
    m_Vertices.push_back({corners[0], color, {u0, vBottom}});
    m_Vertices.push_back({corners[1], color, {u1, vBottom}});
    m_Vertices.push_back({corners[2], color, {u1, vTop}});
    m_Vertices.push_back({corners[3], color, {u0, vTop}});
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i : quad) m_Indices.push_back(base + i);
}

void SpriteBatch::Flush() {
    int indexCount = m_WantsVertices ? static_cast<int>(m_Indices.size()) : m_CountedIndices;
    if (indexCount == 0) return;
    if (m_WantsVertices)
        m_Backend->DrawTriangles(m_Texture, m_Blend, m_Vertices.data(), static_cast<int>(m_Vertices.size()),
                                 m_Indices.data(), indexCount);
    else m_Backend->DrawTriangles(m_Texture, m_Blend, nullptr, m_CountedVertices, nullptr, indexCount);
    ++m_DrawCalls;
    // Six indices count as two triangles. Clearing below keeps the vectors' capacity, so later
    // batches can fill them without allocating again.
    m_Triangles += indexCount / 3;
    m_Vertices.clear();
    m_Indices.clear();
    m_CountedVertices = m_CountedIndices = 0;
}

}  // namespace lh
