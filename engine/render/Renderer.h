// Renderer: the base of everything the cameras draw. It carries the sorting keys and
// the visibility flag the render system keeps up to date each frame (headless too).
//
// Draw order within a camera: the project's sorting-layer list, then sortingOrder, then
// farther z first (larger z is farther from a camera looking down +z), then creation order.
#pragma once

#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "render/SpriteBatch.h"

namespace lh {

class RenderSystem;

class Renderer : public Behaviour {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Seen by at least one enabled camera whose culling mask includes this object's layer,
    // as of this frame's visibility pass. A disabled renderer or inactive object is never visible.
    bool isVisible() const { return m_Visible; }
    // Index of sortingLayerName in the project's list; unknown names sort as "Default".
    int sortingLayerIndex() const;
    // Order of creation (Awake) among renderers; the last sorting key.
    uint64_t creationOrder() const { return m_Order; }

    // The world-space box of what it draws; false when it draws nothing at all.
    virtual bool WorldBounds(Rect& out) const = 0;
    // Appends this frame's geometry for one camera; false when it drew nothing.
    virtual bool Emit(SpriteBatch& batch, const Affine2& worldToPixels) = 0;
    // True when the geometry may be kept as a picture: drawn once without blending into a
    // clear picture, that picture blended onto the target gives what Emit's triangles would
    // (opaque colours, or textured triangles that never overlap), with alpha blending.
    // `version` then changes whenever what Emit produces for a given mapping changes.
    virtual bool StaticVersion(uint64_t& /*version*/) { return false; }

    // The object's own space to world space (position, rotation, lossy scale); kept until
    // the transform's world pose changes.
    Affine2 LocalToWorld() const;

    // Off: renderers recompute their geometry every frame instead of reusing what did not
    // change (for comparing the two). Process-wide, on by default.
    static void SetGeometryReuse(bool on);
    static bool geometryReuse();

    void Awake() override;
    void OnDestroy() override;

private:
    friend class RenderSystem;
    bool m_Visible = false;
    RenderSystem* m_System = nullptr;  // set at Awake; systems outlive every object
    bool m_HasBounds = false;
    Rect m_Bounds;
    uint64_t m_Order = 0;
    mutable uint64_t m_LocalToWorldVersion = ~0ull;
    mutable Affine2 m_LocalToWorld;
};

// a ∘ b: applies b first.
Affine2 Compose(const Affine2& a, const Affine2& b);
// The axis-aligned box around a local rect mapped through m.
Rect TransformRect(const Affine2& m, const Rect& local);

}  // namespace lh
