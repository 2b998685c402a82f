/*
 * Start looks up the renderer once, and each Update drifts the cloud by the frame's time, then
 * wraps it.
 */
#include "game/frontend/HomePage_CloudMove.h"

#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "game/frame/App.h"
#include "render/Renderer.h"

namespace lh::game {

void HomePage_CloudMove::Start() {
    m_Renderer = GetComponent<Renderer>();
    if (!m_Renderer)
        App::LogWarning("HomePage_CloudMove: " + gameObject()->Path() + " has no renderer, so it never moves");
}

void HomePage_CloudMove::Update() {
    if (!m_Renderer || !m_Renderer->isVisible()) return;
    Transform* t = transform();
    t->SetPosition(t->position() + Vec3(t->TransformDirection({_Speed * Time::deltaTime(), 0}), 0));
    // Read back after the move, because the drift is in world space while the wrap compares local
    // x. Any overshoot past _EndX is dropped.
    Vec3 local = t->localPosition();
    if (local.x > _EndX) t->SetLocalPosition({_StartX, local.y, 0});
}

}  // namespace lh::game
