// Joint2D: a constraint between the Rigidbody2D on this object (body A) and a connected
// body (body B), or the world when there is none. The joint exists while the behaviour is
// enabled and both bodies are simulated; it is made at the next step or query after that.
//
// Anchors are in each body's local space (units, unscaled); the connected anchor is in
// world space when the joint is anchored to the world.
#pragma once

#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

class b2Body;
class b2Joint;
class b2World;

namespace lh {

class PhysicsSystem;
class Rigidbody2D;

class Joint2D : public Behaviour {
public:
    ~Joint2D() override;

    // Null anchors the joint to the world. Changing it remakes the joint.
    Rigidbody2D* connectedBody() const { return m_ConnectedBody.Get(); }
    void SetConnectedBody(Rigidbody2D* body);
    Vec2 anchor() const { return m_Anchor; }
    void SetAnchor(Vec2 anchor);
    // With autoConfigureConnectedAnchor (the default) the connected anchor is computed
    // when the joint is made so that both anchors meet where the joint starts.
    Vec2 connectedAnchor() const { return m_ConnectedAnchor; }
    void SetConnectedAnchor(Vec2 anchor);
    bool autoConfigureConnectedAnchor() const { return m_AutoConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool automatic);
    // With no connected body set, join the nearest Rigidbody2D on an ancestor of this
    // object instead of the world (the world when there is none). The ancestor is looked
    // up each time the joint is made, so one template can be joined to whatever body it
    // is placed under. Off by default. Changing it remakes the joint.
    bool connectToParentBody() const { return m_ConnectToParentBody; }
    void SetConnectToParentBody(bool connect);
    // Whether the two bodies still collide with each other; off by default.
    bool enableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool collide);

    // The body on this object, or null.
    Rigidbody2D* attachedRigidbody() const;
    // True while the Box2D joint exists.
    bool isCreated() const { return m_Joint != nullptr; }

    // Lifecycle hooks, called by the world: enabling makes the joint at the next sync,
    // disabling removes it at once.
    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Joint2D(bool autoConnectedAnchor = true) : m_AutoConnectedAnchor(autoConnectedAnchor) {}
    // Makes the Box2D joint between a and b with the anchors in each body's local space.
    // Returns null with a reason on settings Box2D would refuse.
    virtual b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, Vec2 anchorA, Vec2 anchorB,
                                 std::string& error) = 0;
    // Called each sync while the joint exists, to follow changed body masses.
    virtual void Refresh() {}
    // The joint is remade at the next sync (a setting Box2D cannot change in place).
    void Remake();
    // Logs one line naming the object.
    void Refuse(const std::string& what) const;
    // Mass version of both bodies, for springs that scale with mass.
    uint64_t MassStamp() const;

    b2Joint* m_Joint = nullptr;

private:
    friend class PhysicsSystem;
    friend void RegisterPhysicsTypes();
    friend class JointDestructionListener;
    bool TryCreate();
    void DestroyJoint();

    Ref<Rigidbody2D> m_ConnectedBody;
    Vec2 m_Anchor;
    Vec2 m_ConnectedAnchor;
    bool m_AutoConnectedAnchor = true;
    bool m_EnableCollision = false;
    bool m_ConnectToParentBody = false;

    PhysicsSystem* m_System = nullptr;
    int m_Index = -1;
    bool m_Reported = false;  // the last failure was logged
};

}  // namespace lh
