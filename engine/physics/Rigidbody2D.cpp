/*
 * Holds a body's settings and passes them to Box2D while a body exists. Setters that take numbers
 * check them first, store them in the member and then update m_Body or ask PhysicsSystem to;
 * without a body the stored value simply waits. Getters for mass, velocity and pose prefer the
 * live body, since the simulation changes it behind the members. Forces and moves are gathered in
 * pending fields and queued with the system for the next step. OnEnable registers with the system,
 * which makes the Box2D body later, so m_Body can be null on an enabled component.
 */
#include "physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsSystem.h"

namespace lh {

using physics::FromB2;
using physics::ToB2;
using physics::Usable;

Rigidbody2D::~Rigidbody2D() {
    // Going with its object, whose transform may be gone already.
    m_Watched = nullptr;
    // An m_Index below 0 means not registered, so a component that was never enabled skips the
    // removal.
    if (m_System && m_Index >= 0) m_System->RemoveBody(this);
}

void Rigidbody2D::Refuse(const char* what) const { RefuseValue(this, what); }

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type != RigidbodyType2D::Dynamic && type != RigidbodyType2D::Kinematic && type != RigidbodyType2D::Static) {
        Refuse("refusing an unknown body type");
        return;
    }
    if (type == m_BodyType) return;
    m_BodyType = type;
    if (m_Body) m_System->ChangeBodyType(this);
}

float Rigidbody2D::mass() const {
    // Can differ from m_Mass: with m_Mass at 0, a dynamic body with one 2 by 1 box of density 1
    // reports 2, but 0 before the body is made.
    if (m_Body) return m_Body->GetMass();
    return m_Mass;
}

void Rigidbody2D::SetMass(float mass) {
    if (!Usable(mass) || mass < 0) {
        Refuse("refusing a negative or non-finite mass");
        return;
    }
    if (mass == m_Mass) return;
    m_Mass = mass;
    if (m_Body) m_System->ApplyMass(this);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!Usable(scale)) {
        Refuse("refusing a non-finite gravity scale");
        return;
    }
    m_GravityScale = scale;
    if (m_Body) m_Body->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    if (!Usable(drag) || drag < 0) {
        Refuse("refusing a negative or non-finite drag");
        return;
    }
    m_Drag = drag;
    if (m_Body) m_Body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!Usable(drag) || drag < 0) {
        Refuse("refusing a negative or non-finite angular drag");
        return;
    }
    m_AngularDrag = drag;
    if (m_Body) m_Body->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeX(bool freeze) {
    if (freeze == m_FreezeX) return;
    m_FreezeX = freeze;
    if (m_Body) m_System->UpdateFreeze(this);
}

void Rigidbody2D::SetFreezeY(bool freeze) {
    if (freeze == m_FreezeY) return;
    m_FreezeY = freeze;
    if (m_Body) m_System->UpdateFreeze(this);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    if (freeze == m_FreezeRotation) return;
    m_FreezeRotation = freeze;
    // Drops the stored spin too, so a body made later does not start out turning with its rotation
    // frozen.
    if (freeze) m_AngularVelocity = 0;
    if (m_Body) m_System->UpdateFreeze(this);
}

Vec2 Rigidbody2D::velocity() const { return m_Body ? FromB2(m_Body->GetLinearVelocity()) : m_Velocity; }

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!Usable(velocity)) {
        Refuse("refusing a non-finite velocity");
        return;
    }
    m_Velocity = velocity;
    if (m_Body) m_Body->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const {
    // Box2D works in radians, this class in degrees; SetAngularVelocity converts the other way.
    return m_Body ? m_Body->GetAngularVelocity() * kRad2Deg : m_AngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Usable(degreesPerSecond)) {
        Refuse("refusing a non-finite angular velocity");
        return;
    }
    // Box2D keeps integrating the angle of a fixed-rotation body that has a spin.
    if (m_FreezeRotation) return;
    m_AngularVelocity = degreesPerSecond;
    if (m_Body) m_Body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetContinuous(bool continuous) {
    if (continuous == m_Continuous) return;
    m_Continuous = continuous;
    if (m_Body) m_System->SetContinuous(this, continuous);
}

void Rigidbody2D::SetSleepingAllowed(bool allowed) {
    m_SleepingAllowed = allowed;
    if (m_Body) m_Body->SetSleepingAllowed(allowed);
}

Vec2 Rigidbody2D::position() const {
    if (m_Body) return FromB2(m_Body->GetPosition());
    return transform() ? transform()->position().xy() : Vec2{};
}

float Rigidbody2D::rotation() const {
    if (m_Body) return m_Body->GetAngle() * kRad2Deg;
    return transform() ? transform()->rotation() : 0.0f;
}

Vec2 Rigidbody2D::worldCenterOfMass() const { return m_Body ? FromB2(m_Body->GetWorldCenter()) : position(); }

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!Usable(force)) {
        Refuse("refusing a non-finite force");
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        if (m_Body) {
            // Changes the velocity at once, so nothing is queued. The true wakes a sleeping body,
            // which would otherwise ignore the impulse.
            m_Body->ApplyLinearImpulseToCenter(ToB2(force), true);
            return;
        }
        if (!Usable(m_PendingImpulse + force)) {
            Refuse("refusing an impulse that overflows");
            return;
        }
        m_PendingImpulse += force;
    } else {
        // Two forces can each be usable while their sum is not. Testing before adding leaves the
        // earlier pending force intact when the new one is refused.
        if (!Usable(m_PendingForce + force)) {
            Refuse("refusing a force that overflows");
            return;
        }
        m_PendingForce += force;
    }
    // While unregistered, the amounts just stay in the pending fields.
    if (m_System && m_Index >= 0) m_System->QueueInput(this);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!Usable(torque)) {
        Refuse("refusing a non-finite torque");
        return;
    }
    // Same scheme as AddForce: an impulse acts at once on a live body, anything else adds up in
    // the pending fields.
    if (mode == ForceMode2D::Impulse) {
        if (m_Body) {
            m_Body->ApplyAngularImpulse(torque, true);
            return;
        }
        if (!Usable(m_PendingAngularImpulse + torque)) {
            Refuse("refusing an angular impulse that overflows");
            return;
        }
        m_PendingAngularImpulse += torque;
    } else {
        if (!Usable(m_PendingTorque + torque)) {
            Refuse("refusing a torque that overflows");
            return;
        }
        m_PendingTorque += torque;
    }
    if (m_System && m_Index >= 0) m_System->QueueInput(this);
}

void Rigidbody2D::MovePosition(Vec2 target) {
    if (!Usable(target)) {
        Refuse("refusing a non-finite position");
        return;
    }
    if (!m_Body || m_BodyType == RigidbodyType2D::Static) {
        // Nothing to sweep: the transform is the pose, and the next sync moves the body.
        if (Transform* t = transform()) t->SetPosition({target.x, target.y, t->position().z});
        return;
    }
    // Unlike forces, targets do not add up: a second call before the step replaces the first.
    // m_System needs no check, since only the system makes m_Body.
    m_HasMove = true;
    m_MoveTarget = target;
    m_System->QueueInput(this);
}

void Rigidbody2D::WakeUp() {
    if (m_Body) m_Body->SetAwake(true);
}

// False for a static body and for one without a Box2D body, so false does not mean that it is
// moving.
bool Rigidbody2D::IsSleeping() const { return m_Body && m_Body->GetType() != b2_staticBody && !m_Body->IsAwake(); }

void Rigidbody2D::OnEnable() {
    // Kept after the first lookup, so that OnDisable and the destructor need not call
    // PhysicsSystem::Get(), which must not be used while a World is being destroyed.
    if (!m_System) m_System = PhysicsSystem::Get();
    if (!m_System) {
        Log::Warning(Describe(this) + ": the physics module is not registered");
        return;
    }
    m_System->AddBody(this);
}

void Rigidbody2D::OnDisable() {
    if (m_System && m_Index >= 0) m_System->RemoveBody(this);
}

}  // namespace lh
