#include "render/SpriteBatch.h"

namespace lh {

void SpriteBatch::Begin(const Texture* texture, BlendMode blend) {
    if (!m_Indices.empty() && (texture != m_Texture || blend != m_Blend)) Flush();
    m_Texture = texture;
    m_Blend = blend;
}

void SpriteBatch::Add(const Texture* texture, BlendMode blend, const RenderVertex* vertices, int vertexCount,
                      const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    Begin(texture, blend);
    int base = static_cast<int>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) m_Indices.push_back(base + indices[i]);
}

void SpriteBatch::AddQuad(const Texture* texture, BlendMode blend, const Vec2 corners[4], Rect uv, Color color) {
    Begin(texture, blend);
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
    if (m_Indices.empty()) return;
    m_Backend->DrawTriangles(m_Texture, m_Blend, m_Vertices.data(), static_cast<int>(m_Vertices.size()), m_Indices.data(),
                             static_cast<int>(m_Indices.size()));
    ++m_DrawCalls;
    m_Triangles += static_cast<int>(m_Indices.size()) / 3;
    m_Vertices.clear();
    m_Indices.clear();
}

}  // namespace lh
