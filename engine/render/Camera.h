// Camera: an orthographic view of the world. It shows orthographicSize world units from
// its centre to the top edge of its viewport; the width follows from the viewport's
// aspect on the current screen. A camera with a minimum visible width shows at least that
// many world units across: on a screen too narrow for it (a 4:3 tablet) the view grows
// taller instead of cutting the sides. Screen points are pixels with the origin at the
// bottom-left of the screen (z: world distance in front of the camera).
#pragma once

#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "render/RenderBackend.h"
#include "render/SpriteBatch.h"

namespace lh {

class RenderSystem;

class Camera : public Behaviour {
public:
    float orthographicSize = 5;  // half the view height, world units
    float minVisibleWidth = 0;  // world units the view is at least wide (0: no minimum)
    float depth = 0;  // cameras draw in increasing depth
    int cullingMask = -1;  // bit i: draws objects of layer i
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Rect rect{0, 0, 1, 1};  // viewport as fractions of the screen, from the bottom-left

    // The enabled camera on an active object tagged "MainCamera" (the first made), or null.
    static Camera* main();
    // Enabled cameras on active objects, in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();
    // The screen size in pixels: the device's, or the run's window size before it is known.
    static Vec2 ScreenSize();

    // The viewport in screen pixels (bottom-left origin).
    Rect pixelRect() const;
    float aspect() const;
    // Half the view's extent in world units: y is orthographicSize, or more where the
    // minimum visible width needs it; x = y * aspect.
    Vec2 halfExtents() const;
    // The world box the camera sees (around its rotated view).
    Rect ViewBounds() const;
    // True when the culling mask includes the layer.
    bool SeesLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(cullingMask) >> layer) & 1u);
    }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec2 WorldToViewportPoint(Vec2 world) const;  // [0, 1] across the viewport
    // World to target pixels with the origin at the top-left, as backends draw.
    Affine2 WorldToTargetPixels() const;
    // The viewport in target pixels (top-left origin), clipped to the screen.
    PixelRect TargetViewport() const;

    uint64_t creationOrder() const { return m_Order; }
    void Awake() override;
    void OnDestroy() override;

private:
    uint64_t m_Order = 0;
    RenderSystem* m_System = nullptr;  // set at Awake; systems outlive every object
};

}  // namespace lh
