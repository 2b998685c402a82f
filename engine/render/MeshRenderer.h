// MeshRenderer: draws a Mesh in its object's space with a Material. The mesh is set from
// code (SetMesh) or given in content as the arrays below, which become the mesh when the
// renderer wakes. Copies made by Instantiate share a code-set mesh with the original.
// A mesh whose vertices move every step is changed in place with Mesh::UpdateVertices;
// the renderer keeps its material, texture and buffers and draws the new positions.
#pragma once

#include <memory>
#include <vector>

#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Renderer.h"
#include "scene/AssetRef.h"

namespace lh {

class MeshRenderer : public Renderer {
public:
    AssetRef<Material> material;  // empty: "Sprites/Default", white, no texture
    Color color = Color::White();  // multiplies the material's colour

    // Content form of the mesh, read into mesh() at Awake when vertices are given.
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<int> triangles;
    std::vector<Color> colors;

    // The mesh drawn; shared with the caller, who may change it between frames.
    const std::shared_ptr<Mesh>& mesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) {
        m_Mesh = std::move(mesh);
        m_WarnedInvalid = false;
        m_BoundsMesh = nullptr;
        m_HasChecked = false;
    }
    void SetMaterial(std::shared_ptr<Material> m);

    bool WorldBounds(Rect& out) const override;
    bool Emit(SpriteBatch& batch, const Affine2& worldToPixels) override;
    // Untextured meshes of opaque colours with alpha blending (ground, backdrop gradients).
    bool StaticVersion(uint64_t& version) override;
    void Awake() override;

private:
    // What the last Emit produced, and what it was made from: colours and uvs hold while the
    // mesh and tint stay, positions while the mapping to pixels stays too.
    struct EmitKey {
        const Mesh* mesh = nullptr;
        uint64_t revision = 0;
        const void* vertices = nullptr;
        const void* uv = nullptr;
        const void* colors = nullptr;
        size_t vertexCount = 0, uvCount = 0, colorCount = 0;
        Color tint;
        bool operator==(const EmitKey& o) const;
    };
    std::shared_ptr<Mesh> m_Mesh;
    std::vector<RenderVertex> m_Scratch;
    EmitKey m_EmitKey;
    bool m_HasEmitted = false;
    Affine2 m_EmitMapping;
    bool m_WarnedInvalid = false;
    // Mesh::IsValid for this frame. A backend that reads vertices through the indices gets
    // a fresh check every frame; one that only counts (headless) reuses the last answer
    // while the mesh's revision, index storage and counts stay (edits bump the revision).
    bool MeshIsValid(bool readsIndices);
    struct CheckKey {
        const Mesh* mesh = nullptr;
        uint64_t revision = 0;
        const int* triangles = nullptr;
        size_t triangleCount = 0, vertexCount = 0;
        bool operator==(const CheckKey&) const = default;
    };
    CheckKey m_CheckKey;
    bool m_HasChecked = false, m_CheckedValid = false;
    // What StaticVersion last saw, its version and whether it may be kept as a picture.
    EmitKey m_StaticKey;
    const Material* m_StaticMaterial = nullptr;
    bool m_HasStaticKey = false, m_StaticOk = false;
    uint64_t m_StaticVersion = 0;
    // Local bounds of the mesh as of its revision; recomputed only when it changes.
    mutable const Mesh* m_BoundsMesh = nullptr;
    mutable uint64_t m_BoundsRevision = 0;
    mutable size_t m_BoundsCount = 0;
    mutable Rect m_LocalBounds;
};

}  // namespace lh
