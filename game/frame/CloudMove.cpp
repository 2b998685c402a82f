/*
 * Start draws a random speed, and Update moves the cloud in world space along its own x axis, then
 * tests the local x for the wrap.
 */
#include "game/frame/CloudMove.h"

#include "core/Random.h"
#include "core/Time.h"
#include "core/Transform.h"

namespace lh::game {

void CloudMove::Start() { m_Speed = Random::Range(_MinSpeed, _MaxSpeed); }

void CloudMove::Update() {
    Transform* t = transform();
    t->SetPosition(t->position() + Vec3(t->TransformDirection({m_Speed * Time::deltaTime(), 0}), 0));
    Vec3 local = t->localPosition();
    // With the default width of 4096, a cloud past 2048 restarts at -2048 with a new speed; only
    // the positive edge wraps.
    if (local.x > _MoveWidth * 0.5f) {
        t->SetLocalPosition({-_MoveWidth * 0.5f, local.y, 0});
        m_Speed = Random::Range(_MinSpeed, _MaxSpeed);
    }
}

}  // namespace lh::game
