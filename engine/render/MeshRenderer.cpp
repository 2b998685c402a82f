/*
 * Feeds an object's mesh to a sprite batch and keeps earlier results to save work. Emit checks the
 * mesh, then tints its colours and maps its vertices to pixels in m_Scratch; WorldBounds caches
 * the local box, and StaticVersion numbers the states of the mesh for callers that want to know
 * whether it changed. The cache keys hold the mesh's address, revision and vertex count, so code
 * that edits the arrays in place must bump the revision or old results stay in use.
 */
#include "render/MeshRenderer.h"

#include <cstring>

#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"

namespace lh {

void MeshRenderer::Awake() {
    Renderer::Awake();
    // A mesh assigned before Awake wins over the component's own arrays. Otherwise those are
    // copied, so later edits to them do not reach the mesh.
    if (!m_Mesh && !vertices.empty()) {
        auto m = std::make_shared<Mesh>();
        m->vertices = vertices;
        m->uv = uv;
        m->triangles = triangles;
        m->colors = colors;
        m_Mesh = std::move(m);
    }
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    material.name.clear();
    material.asset = std::move(m);
}

bool MeshRenderer::WorldBounds(Rect& out) const {
    if (!m_Mesh || m_Mesh->vertices.empty()) return false;
    const Mesh& mesh = *m_Mesh;
    // The box is cached in the object's own space, so a moving object pays only for the
    // TransformRect below, not for a pass over the vertices.
    if (m_BoundsMesh != &mesh || m_BoundsRevision != mesh.revision || m_BoundsCount != mesh.vertices.size()) {
        Vec2 lo{mesh.vertices[0].x, mesh.vertices[0].y}, hi = lo;
        for (const Vec3& v : mesh.vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
        }
        m_LocalBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        m_BoundsMesh = &mesh;
        m_BoundsRevision = mesh.revision;
        m_BoundsCount = mesh.vertices.size();
    }
    out = TransformRect(LocalToWorld(), m_LocalBounds);
    return true;
}

bool MeshRenderer::EmitKey::operator==(const EmitKey& o) const {
    // Compares array addresses and sizes, not contents: a reallocated array is noticed, a value
    // overwritten in place only through the revision.
    return mesh == o.mesh && revision == o.revision && vertices == o.vertices && uv == o.uv && colors == o.colors &&
        vertexCount == o.vertexCount && uvCount == o.uvCount && colorCount == o.colorCount && tint.r == o.tint.r &&
        tint.g == o.tint.g && tint.b == o.tint.b && tint.a == o.tint.a;
}

bool MeshRenderer::StaticVersion(uint64_t& version) {
    if (!m_Mesh || m_Mesh->triangles.empty()) return false;
    const Material* mat = material.get();
    const Color tint = color * (mat ? mat->color : Color::White());
    const Mesh& mesh = *m_Mesh;
    EmitKey key{&mesh,          mesh.revision,      mesh.vertices.data(),
                mesh.uv.data(), mesh.colors.data(), mesh.vertices.size(),
                mesh.uv.size(), mesh.colors.size(), tint};
    const bool textured = mat && mat->texture;
    // With a texture the version rises on every call and the answer is false, so such a mesh never
    // counts as unchanged.
    if (!m_HasStaticKey || !(key == m_StaticKey) || mat != m_StaticMaterial || textured) {
        m_StaticKey = key;
        m_StaticMaterial = mat;
        m_HasStaticKey = true;
        ++m_StaticVersion;
        // Opaque as the backends round colours: drawing it unblended changes nothing.
        auto opaque = [](float a) { return a >= 1.0f - 0.5f / 255.0f; };
        // The alpha limit is about 0.998: a vertex alpha of 1 with a tint alpha of 0.99 fails. The
        // loop below stops at the first vertex that fails, and vertices without a colour count as
        // opaque white.
        bool ok = !textured && (!mat || mat->blend() == BlendMode::Alpha) && mesh.IsValid();
        for (size_t i = 0; ok && i < mesh.vertices.size(); ++i)
            ok = opaque((i < mesh.colors.size() ? mesh.colors[i].a : 1.0f) * tint.a);
        m_StaticOk = ok;
    }
    // The version is handed out even when the answer is false; only the early return for an absent
    // or empty mesh leaves it untouched.
    version = m_StaticVersion;
    return m_StaticOk;
}

// Needs a mesh; Emit tests for one before calling.
bool MeshRenderer::MeshIsValid(bool readsIndices) {
    const Mesh& mesh = *m_Mesh;
    const CheckKey key{&mesh, mesh.revision, mesh.triangles.data(), mesh.triangles.size(), mesh.vertices.size()};
    // The remembered answer serves only batches that do not read the indices. When they are read,
    // the check runs afresh, as an index changed without a revision bump would otherwise reach
    // past the vertices.
    if (!readsIndices && geometryReuse() && m_HasChecked && key == m_CheckKey) return m_CheckedValid;
    m_CheckedValid = mesh.IsValid();
    m_CheckKey = key;
    m_HasChecked = true;
    return m_CheckedValid;
}

bool MeshRenderer::Emit(SpriteBatch& batch, const Affine2& worldToPixels) {
    if (!m_Mesh || m_Mesh->triangles.empty()) return false;
    if (!MeshIsValid(batch.wantsVertices())) {
        // Warns once per renderer, not on every frame the mesh stays invalid.
        if (!m_WarnedInvalid) Log::Warning(Describe(this) + ": a triangle index is out of range; nothing drawn");
        m_WarnedInvalid = true;
        return false;
    }
    const Material* mat = material.get();
    Color tint = color * (mat ? mat->color : Color::White());
    const Texture* tex = mat ? mat->texture.get() : nullptr;
    BlendMode blend = mat ? mat->blend() : BlendMode::Alpha;
    const Mesh& mesh = *m_Mesh;
    const int vertexCount = static_cast<int>(mesh.vertices.size());
    // Such a batch takes only the counts, so m_Scratch and its key stay as they were.
    if (!batch.wantsVertices()) {
        batch.Add(tex, blend, nullptr, vertexCount, nullptr, static_cast<int>(mesh.triangles.size()));
        return true;
    }
    Affine2 m = Compose(worldToPixels, LocalToWorld());
    EmitKey key{&mesh,          mesh.revision,      mesh.vertices.data(),
                mesh.uv.data(), mesh.colors.data(), mesh.vertices.size(),
                mesh.uv.size(), mesh.colors.size(), tint};
    // Three cases follow: a changed key rebuilds every vertex, a changed mapping alone moves the
    // positions, and with neither m_Scratch goes out as it is.
    const bool reuse = geometryReuse() && m_HasEmitted && key == m_EmitKey;
    if (!reuse) {
        m_Scratch.resize(mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            Vec2 uvi = i < mesh.uv.size() ? mesh.uv[i] : Vec2{};
            Color ci = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
            // Mesh uvs grow upwards; SDL's grow downwards.
            m_Scratch[i] = {m.Apply(mesh.vertices[i].xy()), ci * tint, {uvi.x, 1.0f - uvi.y}};
        }
    } else if (std::memcmp(&m, &m_EmitMapping, sizeof m) != 0) {
        // Colours and uvs do not depend on the mapping, so a moved camera or object needs new
        // positions only.
        for (size_t i = 0; i < mesh.vertices.size(); ++i) m_Scratch[i].position = m.Apply(mesh.vertices[i].xy());
    }
    // Key and mapping must describe what m_Scratch now holds, or the next call would reuse the
    // wrong vertices.
    m_EmitKey = key;
    m_EmitMapping = m;
    m_HasEmitted = true;
    batch.Add(tex, blend, m_Scratch.data(), static_cast<int>(m_Scratch.size()), mesh.triangles.data(),
              static_cast<int>(mesh.triangles.size()));
    return true;
}

}  // namespace lh
