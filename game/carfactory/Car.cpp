/*
 * Turns a car's two switches, _IsStart and _Forward, into wheel torque on each physics step, and
 * holds or frees its rigid bodies for parking.
 */
#include "game/carfactory/Car.h"

#include "core/Time.h"
#include "physics/Rigidbody2D.h"

namespace lh::game {

namespace {
Rigidbody2D* BodyOn(const Ref<SceneObject>& o) { return o ? o->GetComponent<Rigidbody2D>() : nullptr; }
}  // namespace

void Car::Start() {
    for (auto& w : _Wheels)
        if (Rigidbody2D* rb = BodyOn(w)) rb->SetFreezeRotation(true);
}

void Car::FixedUpdate() {
    if (!_IsStart) return;
    // Positive torque turns counter-clockwise, hence the minus for forward: a speed of 80 at a
    // 0.02 s step gives -1.6.
    float torque = (_Forward ? -_Speed : _Speed) * Time::fixedDeltaTime();
    for (auto& w : _Wheels) {
        Rigidbody2D* rb = BodyOn(w);
        if (!rb) continue;
        // Start or FreezeAll may have left the wheel frozen. The car's body is not freed here;
        // that takes FreezeAll(false).
        rb->SetFreezeX(false);
        rb->SetFreezeY(false);
        rb->SetFreezeRotation(false);
        rb->AddTorque(torque);
    }
}

void Car::FreezeAll(bool freeze) {
    for (Rigidbody2D* rb : Bodies()) {
        rb->SetFreezeX(freeze);
        rb->SetFreezeY(freeze);
        rb->SetFreezeRotation(freeze);
    }
}

std::vector<Rigidbody2D*> Car::Bodies() const {
    std::vector<Rigidbody2D*> out;
    if (Rigidbody2D* rb = BodyOn(_CarBody)) out.push_back(rb);
    for (auto& w : _Wheels)
        if (Rigidbody2D* rb = BodyOn(w)) out.push_back(rb);
    return out;
}

}  // namespace lh::game
