/*
 * Ties a component to the life of its Box2D joint. OnEnable registers it with the PhysicsSystem;
 * TryCreate finds both bodies, works out the anchors and hands them to the subclass's CreateJoint.
 * Setters store a value and call Remake, which drops the joint so that a later TryCreate builds it
 * from the current settings. m_Reported keeps a repeated failure from being logged again until a
 * remake or a success clears it.
 */
#include "physics/Joint2D.h"

#include <box2d/box2d.h>

#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsSystem.h"
#include "physics/Rigidbody2D.h"

namespace lh {

Joint2D::~Joint2D() {
    // Covers destruction while still registered, which would leave the system with a dangling
    // pointer.
    if (m_System && m_Index >= 0) m_System->RemoveJoint(this);
}

void Joint2D::Refuse(const std::string& what) const { RefuseValue(this, what); }

Rigidbody2D* Joint2D::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponent<Rigidbody2D>() : nullptr;
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    m_ConnectedBody = body;
    Remake();
}

void Joint2D::SetAnchor(Vec2 anchor) {
    if (!physics::Usable(anchor)) {
        Refuse("refusing a non-finite anchor");
        return;
    }
    m_Anchor = anchor;
    Remake();
}

void Joint2D::SetConnectedAnchor(Vec2 anchor) {
    if (!physics::Usable(anchor)) {
        Refuse("refusing a non-finite connected anchor");
        return;
    }
    m_ConnectedAnchor = anchor;
    m_AutoConnectedAnchor = false;
    Remake();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool automatic) {
    m_AutoConnectedAnchor = automatic;
    Remake();
}

void Joint2D::SetConnectToParentBody(bool connect) {
    // Returning early keeps the existing joint; a needless remake would make hinges and welds take
    // the present pose as their new reference.
    if (connect == m_ConnectToParentBody) return;
    m_ConnectToParentBody = connect;
    Remake();
}

void Joint2D::SetEnableCollision(bool collide) {
    if (collide == m_EnableCollision) return;
    m_EnableCollision = collide;
    Remake();
}

void Joint2D::Remake() {
    // The next sync makes it again with the new settings.
    DestroyJoint();
    m_Reported = false;
}

uint64_t Joint2D::MassStamp() const {
    if (!m_Joint) return 0;
    auto versionOf = [](b2Body* b) -> uint64_t {
        auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
        return rb ? rb->m_MassVersion : 0;
    };
    // The factor 2^32 + 1 makes the order of the bodies count: versions 2 and 3 give 0x200000005,
    // 3 and 2 give 0x300000005.
    return versionOf(m_Joint->GetBodyA()) * 0x100000001ull + versionOf(m_Joint->GetBodyB());
}

bool Joint2D::TryCreate() {
    if (m_Joint || !m_System) return m_Joint != nullptr;
    Rigidbody2D* own = attachedRigidbody();
    if (!own || !own->m_Body) {
        if (!m_Reported && !own) Refuse("there is no Rigidbody2D on the object; the joint waits for one");
        m_Reported = true;
        return false;
    }
    b2Body* a = own->m_Body;
    b2Body* b = m_System->m_Ground;
    Rigidbody2D* connected = m_ConnectedBody.Get();
    // Without this check a joint whose connected body died would fall through and attach to an
    // ancestor or the world.
    if (m_ConnectedBody.LifeHandle() && !connected) return false;  // the connected body is gone
    if (!connected && m_ConnectToParentBody)
        for (SceneObject* o = gameObject()->parent(); o && !connected; o = o->parent())
            connected = o->GetComponent<Rigidbody2D>();
    if (connected) {
        if (!connected->m_Body) return false;  // not simulated yet
        if (connected == own) {
            if (!m_Reported) Refuse("the connected body is the joint's own body");
            m_Reported = true;
            return false;
        }
        b = connected->m_Body;
    }
    // Takes the anchor from a's space to the world and into b's. With unrotated bodies at (2, 0)
    // and (5, 0), anchor (1, 0) is world (3, 0) and becomes (-2, 0) on b.
    if (m_AutoConnectedAnchor)
        m_ConnectedAnchor = physics::FromB2(b->GetLocalPoint(a->GetWorldPoint(physics::ToB2(m_Anchor))));
    std::string error;
    b2Joint* joint = CreateJoint(*m_System->m_World, a, b, m_Anchor, m_ConnectedAnchor, error);
    if (!joint) {
        if (!m_Reported) Refuse(error);
        m_Reported = true;
        return false;
    }
    joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    m_Joint = joint;
    m_Reported = false;
    // Must come after m_Joint is set: FixedJoint2D's Refresh works through that pointer to put its
    // spring on the new joint.
    Refresh();
    return true;
}

void Joint2D::DestroyJoint() {
    if (m_Joint && m_System) m_System->m_World->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::OnEnable() {
    if (!m_System) m_System = PhysicsSystem::Get();
    if (!m_System) {
        Log::Warning(Describe(this) + ": the physics module is not registered");
        return;
    }
    m_System->AddJoint(this);
}

void Joint2D::OnDisable() {
    if (m_System && m_Index >= 0) m_System->RemoveJoint(this);
}

}  // namespace lh
