/*
 * Keeps the root's object scaled so that a fixed count of virtual pixels fills the height its
 * camera shows. Awake, OnEnable and Update all go through UpdateScale, which takes the view from
 * FindCamera and the virtual height from ActiveHeight. AddChild and PixelSizeAdjustment work
 * without a root.
 */
#include "gui/UIRoot.h"

#include "core/Log.h"
#include "core/Transform.h"
#include "core/World.h"
#include "render/Camera.h"
#include "scene/ProjectSettings.h"

namespace lh {

UIRoot* UIRoot::Find() {
    UIRoot* found = nullptr;
    World::Get().ForEachObject(
        [&](SceneObject* o) {
            // The walk is not cut short after a match, so this test keeps the first root from
            // being replaced by a later one.
            if (found) return;
            if (auto* r = o->GetComponent<UIRoot>())
                if (r->enabled()) found = r;
        },
        false);
    return found;
}

int UIRoot::ActiveHeight() {
    int h = ProjectSettings::Current().guiHeight;
    return h > 0 ? h : 720;
}

float UIRoot::PixelSizeAdjustment() {
    float screenH = Camera::ScreenSize().y;
    return screenH > 0 ? static_cast<float>(ActiveHeight()) / screenH : 1.0f;
}

SceneObject* UIRoot::AddChild(SceneObject* parent, const SceneObject* original) {
    if (!parent || !parent->IsAlive() || !original || !original->IsAlive()) {
        Log::Warning("UIRoot::AddChild: the parent or the original is null or destroyed");
        return nullptr;
    }
    SceneObject* copy = World::Get().Instantiate(original, parent->transform());
    if (!copy) return nullptr;
    copy->SetLayer(parent->layer());
    Transform* t = copy->transform();
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(0);
    t->SetLocalScale({1, 1, 1});
    return copy;
}

Camera* UIRoot::FindCamera() const {
    const uint64_t edits = SceneObject::EditCount(), trees = SceneObject::TreeCount();
    // A null result is kept as well, so a root without a camera of its own does not search its
    // subtree every frame. The starting value ~0 of both counts makes the first call search.
    if (edits != m_OwnCameraEdits || trees != m_OwnCameraTrees) {
        m_OwnCamera = GetComponentInChildren<Camera>();
        m_OwnCameraEdits = edits;
        m_OwnCameraTrees = trees;
    }
    if (Camera* c = m_OwnCamera.Get()) return c;
    for (Camera* c : Camera::allCameras())
        if (c->SeesLayer(gameObject()->layer())) return c;
    return nullptr;
}

void UIRoot::UpdateScale() {
    Camera* cam = FindCamera();
    // The view's real half height, which a minimum visible width can raise above orthographicSize.
    float ortho = cam && cam->halfExtents().y > 0 ? cam->halfExtents().y : 1.0f;
    // With a half height of 1 and 720 virtual pixels the scale is 2 / 720, about 0.00278.
    float s = 2.0f * ortho / static_cast<float>(ActiveHeight());
    Vec3 current = transform()->localScale();
    if (current.x != s || current.y != s || current.z != s) transform()->SetLocalScale({s, s, s});
}

void UIRoot::Awake() { UpdateScale(); }
void UIRoot::OnEnable() { UpdateScale(); }
void UIRoot::Update() { UpdateScale(); }

}  // namespace lh
