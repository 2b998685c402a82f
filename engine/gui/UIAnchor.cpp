/*
 * Places an object at a side, corner or the centre of a camera's view. Reposition settles on a
 * camera, computes the anchor point in pixels, converts it to world space and moves the transform
 * there. Start and Update both go through it, and m_Done ends the work once a run-once placement
 * has succeeded.
 */
#include "gui/UIAnchor.h"

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "gui/UIRoot.h"
#include "render/Camera.h"

namespace lh {

namespace {
Vec2 SideFraction(UIAnchor::Side s) {
    switch (s) {
        case UIAnchor::Side::BottomLeft: return {0, 0};
        case UIAnchor::Side::Left: return {0, 0.5f};
        case UIAnchor::Side::TopLeft: return {0, 1};
        case UIAnchor::Side::Top: return {0.5f, 1};
        case UIAnchor::Side::TopRight: return {1, 1};
        case UIAnchor::Side::Right: return {1, 0.5f};
        case UIAnchor::Side::BottomRight: return {1, 0};
        case UIAnchor::Side::Bottom: return {0.5f, 0};
        case UIAnchor::Side::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0.5f};
}
}  // namespace

bool UIAnchor::Reposition() {
    Camera* cam = uiCamera.Get();
    // An assigned camera that is inactive or disabled counts as none, so the search below runs
    // instead.
    if (!cam || !cam->isActiveAndEnabled()) {
        cam = nullptr;
        // Below a GUI root, the root's own camera: a scene camera that also sees the layer
        // looks at another part of the world.
        for (Transform* t = transform()->parent(); t && !cam; t = t->parent())
            if (UIRoot* root = t->gameObject()->GetComponent<UIRoot>()) {
                Camera* c = root->FindCamera();
                if (c && c->isActiveAndEnabled()) cam = c;
            }
        if (!cam)
            for (Camera* c : Camera::allCameras())
                if (c->SeesLayer(gameObject()->layer())) {
                    cam = c;
                    break;
                }
    }
    if (!cam) return false;
    Rect px = cam->pixelRect();
    Vec2 f = SideFraction(side);
    // The offset is in virtual pixels; the screen has 1 / PixelSizeAdjustment pixels per one.
    Vec2 offset = pixelOffset / UIRoot::PixelSizeAdjustment();
    // With a 1280 by 720 rectangle at the origin, Side::Right, an x offset of -20 and an
    // adjustment of 0.5, x is 1280 - 40 = 1240 and y is 360.
    Vec3 screen{px.x + px.w * f.x + offset.x, px.y + px.h * f.y + offset.y, 0};
    Vec3 world = cam->ScreenToWorldPoint(screen);
    Transform* t = transform();
    Vec3 p = t->position();
    if (p.x != world.x || p.y != world.y) t->SetPosition({world.x, world.y, p.z});
    return true;
}

void UIAnchor::Start() {
    if (Reposition() && runOnlyOnce) m_Done = true;
}

void UIAnchor::Update() {
    if (m_Done) return;
    // m_Done stays false while no camera is found, so a run-once anchor tries again next frame.
    if (Reposition() && runOnlyOnce) m_Done = true;
}

}  // namespace lh
