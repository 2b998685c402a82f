// Rigidbody2D: puts its object under physics. Dynamic bodies move by forces, gravity
// and contacts; kinematic ones by their velocity only; static ones stay where their
// transform puts them. Colliders at or below the object (down to the next body) make
// up its shape.
//
// Units: positions in world units, angles in degrees, velocities in units/s and
// degrees/s, mass in mass units (density 1 over one square unit weighs 1), forces in
// mass·units/s², torques in mass·units²/s² per radian (Box2D's own).
#pragma once

#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

class b2Body;
class b2Joint;

namespace lh {

class Collider2D;
class PhysicsSystem;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Force: acts during the next physics step only (added up with the other forces of that
// step). Impulse: changes the velocity at once.
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return m_BodyType; }
    // Switching keeps the body's contacts where the new type still makes them; a static
    // body loses its velocity.
    void SetBodyType(RigidbodyType2D type);

    // The mass in use: the explicit mass, else the colliders' density times their area
    // (triggers weigh nothing); 1 for a dynamic body with neither.
    float mass() const;
    // A positive mass overrides the density-derived one (the centre of mass stays, the
    // inertia scales with it); 0 goes back to density. Negative or non-finite: refused.
    void SetMass(float mass);

    float gravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    // Linear and angular drag: each step the velocity is multiplied by 1 / (1 + dt·drag).
    // Negative or non-finite values are refused.
    float drag() const { return m_Drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);

    // Constraints, solved with the contacts: a frozen axis keeps its world coordinate
    // (until the transform moves the body), a frozen rotation its angle.
    bool freezeX() const { return m_FreezeX; }
    bool freezeY() const { return m_FreezeY; }
    bool freezeRotation() const { return m_FreezeRotation; }
    void SetFreezeX(bool freeze);
    void SetFreezeY(bool freeze);
    void SetFreezeRotation(bool freeze);

    Vec2 velocity() const;
    // Non-finite values are refused with a log line; a static body ignores it.
    void SetVelocity(Vec2 velocity);
    float angularVelocity() const;  // degrees/s, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);

    // Continuous collision keeps a fast body from tunnelling through thin shapes. While
    // any body is continuous the whole world steps continuously (Box2D 2.4 cannot do it
    // per body against static shapes), so leave it off unless a body needs it.
    bool isContinuous() const { return m_Continuous; }
    void SetContinuous(bool continuous);
    bool sleepingAllowed() const { return m_SleepingAllowed; }
    void SetSleepingAllowed(bool allowed);

    // Pose of the body in the world (its object's origin); the transform's until the body
    // is simulated.
    Vec2 position() const;
    float rotation() const;
    Vec2 worldCenterOfMass() const;

    // Non-finite or absurdly large values are refused with a log line. Forces added
    // before the body is simulated act in its first step.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to a world position during the next step, pushing what is in the
    // way; the velocity is put back afterwards. Box2D moves a body at most 2 units a step.
    // A static body, or one not simulated yet, is placed at once.
    void MovePosition(Vec2 position);

    void WakeUp();
    bool IsSleeping() const;
    // True once the physics system has made the body (the first step or query after it
    // was enabled) and until its object is deactivated or destroyed.
    bool isSimulated() const { return m_Body != nullptr; }
    // The colliders making up the body's shape, in the order they were attached.
    const std::vector<Collider2D*>& attachedColliders() const { return m_Colliders; }

    // Lifecycle hooks, called by the world: enabling queues the body for the next sync;
    // disabling removes it at once (its colliders fall back to the next body up or their own).
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    friend class Joint2D;
    friend class ContactTracker;
    friend void RegisterPhysicsTypes();
    void Refuse(const char* what) const;

    // Content fields.
    RigidbodyType2D m_BodyType = RigidbodyType2D::Dynamic;
    float m_Mass = 0;
    float m_GravityScale = 1;
    float m_Drag = 0;
    float m_AngularDrag = 0.05f;
    bool m_FreezeX = false, m_FreezeY = false, m_FreezeRotation = false;
    Vec2 m_Velocity;
    float m_AngularVelocity = 0;
    bool m_Continuous = false;
    bool m_SleepingAllowed = true;

    // Simulation state, owned by the physics system. The fields each step's write-back of
    // an awake body with objects below it reads and writes come first, together (a body
    // without keeps its write-back's state in the physics system's packed list).
    b2Body* m_Body = nullptr;
    Transform* m_Watched = nullptr;  // the transform noting this body's moves, while registered
    bool m_CarriesBelow = false;  // a collider in m_Colliders sits on an object below the body's
    bool m_CarriedStale = true;  // m_Colliders changed since m_CarriesBelow was found
    PhysicsSystem* m_System = nullptr;
    b2Joint* m_FreezeJoint = nullptr;
    int m_Index = -1;
    size_t m_SimSlot = ~size_t{0};  // in PhysicsSystem::m_SimBodies while it has a body
    uint64_t m_AncestorStamp = 0;  // the parent chain when last synced
    uint32_t m_MassVersion = 0;  // bumped whenever the mass data changes (joint springs follow it)
    std::vector<Collider2D*> m_Colliders;
    Vec2 m_PendingForce, m_PendingImpulse;
    float m_PendingTorque = 0, m_PendingAngularImpulse = 0;
    bool m_HasMove = false;
    Vec2 m_MoveTarget, m_VelocityBeforeMove;
    bool m_InputQueued = false;
};

}  // namespace lh
