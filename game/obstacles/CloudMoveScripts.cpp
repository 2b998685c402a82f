/*
 * Rewrites the cloud's world position in each frame in which its renderer is visible, so an
 * off-screen cloud stays frozen where it is.
 */
#include "game/obstacles/CloudMoveScripts.h"

#include "core/Time.h"
#include "core/Transform.h"
#include "render/Renderer.h"

namespace lh::game {

void CloudMoveScripts::Start() { m_Transform = transform(); }

void CloudMoveScripts::Update() {
    Renderer* r = m_Renderer.Of(gameObject());
    if (!r || !r->isVisible()) return;
    Transform* t = transform();
    Vec3 p = t->position();
    // With the defaults, x must lie from -31 up to just under 400 to drift.
    if (p.x < _EndPosX && p.x >= _StartPosX - 1) {
        Vec2 step = t->TransformDirection({_Speed * Time::deltaTime() * 0.6f, 0});
        t->SetPosition({p.x + step.x, p.y + step.y, p.z});
    } else if (p.x >= _EndPosX) {
        t->SetPosition({_StartPosX, p.y, p.z});
    }
}

}  // namespace lh::game
