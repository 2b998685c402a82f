#include "physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/Log.h"
#include "core/Prefetch.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "physics/Collider2D.h"
#include "physics/ContactTracker.h"
#include "physics/Joint2D.h"
#include "physics/PhysicsMath.h"
#include "physics/Rigidbody2D.h"

namespace lh {

using physics::FromB2;
using physics::ToB2;
using physics::Usable;

// Box2D destroys the joints of a body it destroys; the joint component then waits to be
// made again.
class JointDestructionListener final : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint* joint) override {
        if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->m_Joint = nullptr;
    }
    void SayGoodbye(b2Fixture*) override {}
};

namespace {

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f * (1.0f + std::fabs(a) + std::fabs(b)); }
bool Near(Vec2 a, Vec2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }
bool SameFrame(const ShapeFrame& a, const ShapeFrame& b) {
    return Near(a.position, b.position) && Near(a.angle, b.angle) && Near(a.scale, b.scale);
}

// A turn of a shape that does not turn with its object is no change.
bool SameShapeFrame(const Collider2D* c, const ShapeFrame& a, const ShapeFrame& b) {
    if (c->TurnsWithObject()) return SameFrame(a, b);
    return Near(a.position, b.position) && Near(a.scale, b.scale);
}

void PoseOf(const Transform* t, b2Vec2& position, float& angle) {
    Vec3 p = t->position();
    position.Set(p.x, p.y);
    angle = t->rotation() * kDeg2Rad;
}

// Wakes every non-static body with a shape overlapping the box.
void WakeBodiesIn(b2World& world, const b2AABB& box) {
    struct Waker final : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            f->GetBody()->SetAwake(true);
            return true;
        }
    } waker;
    world.QueryAABB(&waker, box);
}

}  // namespace

template <class T>
void PhysicsSystem::SwapRemove(std::vector<T*>& list, T* item) {
    int index = item->m_Index;
    item->m_Index = -1;
    if (index < 0 || index >= static_cast<int>(list.size()) || list[index] != item) return;
    T* last = list.back();
    list.pop_back();
    if (last == item) return;
    list[index] = last;
    last->m_Index = index;
}

PhysicsSystem::PhysicsSystem() {
    m_World = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
    m_Contacts = std::make_unique<ContactTracker>(*m_World);
    m_Destruction = std::make_unique<JointDestructionListener>();
    m_World->SetContactListener(m_Contacts.get());
    m_World->SetContactFilter(m_Contacts.get());
    m_World->SetDestructionListener(m_Destruction.get());
    m_World->SetContinuousPhysics(false);
    b2BodyDef ground;
    m_Ground = m_World->CreateBody(&ground);
}

PhysicsSystem::~PhysicsSystem() {
    // Components still registered (an unusual tear-down order) must not reach back here.
    for (Rigidbody2D* rb : m_Bodies) {
        Unwatch(rb);
        rb->m_System = nullptr;
        rb->m_Index = -1;
        rb->m_Body = nullptr;
        rb->m_SimSlot = ~size_t{0};
        rb->m_FreezeJoint = nullptr;
    }
    for (Collider2D* c : m_Colliders) {
        Unwatch(c);
        c->m_System = nullptr;
        c->m_Index = -1;
        c->m_Body = nullptr;
        c->m_OwnBody = nullptr;
        c->m_Fixtures.clear();
    }
    for (Joint2D* j : m_Joints) {
        j->m_System = nullptr;
        j->m_Index = -1;
        j->m_Joint = nullptr;
    }
    m_World->SetContactListener(nullptr);
    m_World->SetDestructionListener(nullptr);
}

PhysicsSystem* PhysicsSystem::Get() { return World::Get().GetSystem<PhysicsSystem>(); }

Vec2 PhysicsSystem::gravity() const { return FromB2(m_World->GetGravity()); }

void PhysicsSystem::SetGravity(Vec2 gravity) {
    if (!Usable(gravity)) {
        Log::Error("Physics2D: refusing a non-finite gravity");
        return;
    }
    m_World->SetGravity(ToB2(gravity));
}

int PhysicsSystem::box2dBodyCount() const { return m_World->GetBodyCount() - 1; }

// --- bodies --------------------------------------------------------------------------

void PhysicsSystem::AddBody(Rigidbody2D* rb) {
    if (rb->m_Index >= 0) return;
    m_NestedDirty = true;
    rb->m_Index = static_cast<int>(m_Bodies.size());
    m_Bodies.push_back(rb);
    Watch(rb, kWatchBody);
    m_PendingBodies.push_back(rb);
    bool pendingInput = rb->m_PendingForce != Vec2{} || rb->m_PendingImpulse != Vec2{} || rb->m_PendingTorque != 0 ||
        rb->m_PendingAngularImpulse != 0;
    if (pendingInput) QueueInput(rb);
}

void PhysicsSystem::RemoveBody(Rigidbody2D* rb) {
    m_NestedDirty = true;
    ++m_BodyChanges;
    std::erase(m_PendingBodies, rb);
    std::erase(m_InputBodies, rb);
    std::erase(m_MovedBodies, rb);
    rb->m_InputQueued = false;
    rb->m_HasMove = false;
    if (rb->m_Body) {
        // Keep the last simulated motion for a later re-enable, as the transform keeps the pose.
        rb->m_Velocity = FromB2(rb->m_Body->GetLinearVelocity());
        rb->m_AngularVelocity = rb->m_FreezeRotation ? 0.0f : rb->m_Body->GetAngularVelocity() * kRad2Deg;
        std::vector<Collider2D*> attached = std::move(rb->m_Colliders);
        rb->m_Colliders.clear();
        rb->m_CarriedStale = true;
        for (Collider2D* c : attached) {
            DetachCollider(c);
            QueueCollider(c);  // to another body further up, or one of its own
        }
        if (rb->m_FreezeJoint) m_World->DestroyJoint(rb->m_FreezeJoint);
        rb->m_FreezeJoint = nullptr;
        if (rb->m_Continuous) --m_ContinuousCount;
        if (rb->m_Body->GetType() == b2_kinematicBody) std::erase(m_KinematicBodies, rb);
        if (size_t slot = rb->m_SimSlot; slot < m_SimBodies.size()) {
            m_SimBodies[slot] = m_SimBodies.back();
            m_SimBodies[slot].rb->m_SimSlot = slot;
            m_SimBodies.pop_back();
        }
        rb->m_SimSlot = ~size_t{0};
        m_World->DestroyBody(rb->m_Body);
        rb->m_Body = nullptr;
    }
    SwapRemove(m_Bodies, rb);
    Unwatch(rb);
}

void PhysicsSystem::CreateBody(Rigidbody2D* rb) {
    Transform* t = rb->transform();
    b2BodyDef def;
    def.type = ToB2(rb->m_BodyType);
    PoseOf(t, def.position, def.angle);
    def.linearVelocity = ToB2(rb->m_Velocity);
    def.angularVelocity = rb->m_FreezeRotation ? 0.0f : rb->m_AngularVelocity * kDeg2Rad;
    def.linearDamping = rb->m_Drag;
    def.angularDamping = rb->m_AngularDrag;
    def.gravityScale = rb->m_GravityScale;
    def.fixedRotation = rb->m_FreezeRotation;
    def.bullet = rb->m_Continuous;
    def.allowSleep = rb->m_SleepingAllowed;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->m_Body = m_World->CreateBody(&def);
    rb->m_SimSlot = m_SimBodies.size();
    m_SimBodies.push_back({rb->m_Body, rb, t, t->WorldVersion(), ~0ull, false});
    ++m_BodyChanges;
    if (rb->m_Continuous) ++m_ContinuousCount;
    if (def.type == b2_kinematicBody) m_KinematicBodies.push_back(rb);
    // Colliders below now belong to this body (unless a nearer one holds them).
    for (Collider2D* c : rb->gameObject()->GetComponentsInChildren<Collider2D>())
        if (c->m_System == this && c->m_Index >= 0) QueueCollider(c);
    ApplyMass(rb);
    UpdateFreeze(rb);
}

void PhysicsSystem::ChangeBodyType(Rigidbody2D* rb) {
    b2Body* b = rb->m_Body;
    if (b->GetType() == b2_kinematicBody) std::erase(m_KinematicBodies, rb);
    if (rb->m_BodyType == RigidbodyType2D::Kinematic) m_KinematicBodies.push_back(rb);
    b->SetType(ToB2(rb->m_BodyType));
    // SetType drops the body's contacts; re-finding them at the start of the coming step
    // keeps pairs that still touch from ending.
    b->SetTransform(b->GetPosition(), b->GetAngle());
    ApplyMass(rb);
    UpdateFreeze(rb);
}

void PhysicsSystem::SetContinuous(Rigidbody2D* rb, bool continuous) {
    rb->m_Body->SetBullet(continuous);
    m_ContinuousCount += continuous ? 1 : -1;
}

void PhysicsSystem::ApplyMass(Rigidbody2D* rb) {
    b2Body* b = rb->m_Body;
    if (!b || b->GetType() != b2_dynamicBody) return;
    // Fixtures carry density 0 so that Box2D never computes mass itself (it asserts on
    // shapes whose inertia rounds away); the sums below follow b2Body::ResetMassData
    // step by step, so the result is the same to the bit.
    float mass = 0, inertia = 0;
    b2Vec2 center(0.0f, 0.0f);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* c = ContactTracker::ColliderOf(f);
        if (!c || c->m_IsTrigger || c->m_Density <= 0) continue;
        b2MassData md;
        f->GetShape()->ComputeMass(&md, c->m_Density);
        mass += md.mass;
        center += md.mass * md.center;
        inertia += md.I;
    }
    if (mass > 0) center *= 1.0f / mass;
    if (rb->m_Mass > 0) {
        if (mass > 0) {
            float centred = inertia - mass * b2Dot(center, center);
            inertia = centred * (rb->m_Mass / mass) + rb->m_Mass * b2Dot(center, center);
        } else {
            inertia = 0;
            center.SetZero();
        }
        mass = rb->m_Mass;
    }
    if (!(mass > 0) || !std::isfinite(mass)) {
        mass = 1;  // Box2D's mass for a dynamic body without one
        inertia = 0;
        center.SetZero();
    }
    if (inertia > 0) {
        // Box2D asserts that the inertia about the centre stays positive; a tiny shape far
        // from the body's origin can round it away.
        float offCentre = mass * b2Dot(center, center);
        float extra = std::max(offCentre * 1e-6f, 1e-12f);
        for (int i = 0; i < 32 && !(inertia - mass * b2Dot(center, center) > 0.0f); ++i, extra *= 16)
            inertia = offCentre + extra;
        if (!(inertia - mass * b2Dot(center, center) > 0.0f)) inertia = 0;
    }
    b2MassData data;
    data.mass = mass;
    data.center = center;
    data.I = std::isfinite(inertia) ? inertia : 0.0f;
    b->SetMassData(&data);
    ++rb->m_MassVersion;
}

void PhysicsSystem::UpdateFreeze(Rigidbody2D* rb) {
    b2Body* b = rb->m_Body;
    if (rb->m_FreezeJoint) {
        m_World->DestroyJoint(rb->m_FreezeJoint);
        rb->m_FreezeJoint = nullptr;
    }
    if (b->IsFixedRotation() != rb->m_FreezeRotation) {
        b->SetFixedRotation(rb->m_FreezeRotation);
        ApplyMass(rb);
    }
    if (b->GetType() != b2_dynamicBody || !(rb->m_FreezeX || rb->m_FreezeY)) return;
    // Frozen axes are joints to the ground, so the solver honours them alongside contacts:
    // both axes pin the origin (rotation stays free), one axis leaves a line to slide on.
    if (rb->m_FreezeX && rb->m_FreezeY) {
        b2RevoluteJointDef def;
        def.bodyA = m_Ground;
        def.bodyB = b;
        def.localAnchorA = b->GetPosition();
        def.localAnchorB.SetZero();
        rb->m_FreezeJoint = m_World->CreateJoint(&def);
    } else {
        b2WheelJointDef def;
        def.bodyA = m_Ground;
        def.bodyB = b;
        def.localAnchorA = b->GetPosition();
        def.localAnchorB.SetZero();
        def.localAxisA = rb->m_FreezeX ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f);
        def.stiffness = 0;
        def.damping = 0;
        rb->m_FreezeJoint = m_World->CreateJoint(&def);
    }
}

void PhysicsSystem::TeleportBody(Rigidbody2D* rb) {
    b2Body* b = rb->m_Body;
    b2Vec2 p;
    float angle;
    PoseOf(rb->transform(), p, angle);
    if (p == b->GetPosition() && angle == b->GetAngle()) return;
    b->SetTransform(p, angle);
    if (b->GetType() == b2_staticBody) {
        for (Collider2D* c : rb->m_Colliders) WakeOverlapping(c);
    } else {
        b->SetAwake(true);
    }
    if (rb->m_FreezeJoint) UpdateFreeze(rb);
}

void PhysicsSystem::QueueInput(Rigidbody2D* rb) {
    if (rb->m_InputQueued) return;
    rb->m_InputQueued = true;
    m_InputBodies.push_back(rb);
}

void PhysicsSystem::ApplyInputs(float dt) {
    if (m_InputBodies.empty()) return;
    std::vector<Rigidbody2D*> waiting;
    for (Rigidbody2D* rb : m_InputBodies) {
        b2Body* b = rb->m_Body;
        if (!b) {
            waiting.push_back(rb);
            continue;
        }
        rb->m_InputQueued = false;
        if (rb->m_PendingImpulse != Vec2{}) b->ApplyLinearImpulseToCenter(ToB2(rb->m_PendingImpulse), true);
        if (rb->m_PendingAngularImpulse != 0) b->ApplyAngularImpulse(rb->m_PendingAngularImpulse, true);
        if (rb->m_PendingForce != Vec2{}) b->ApplyForceToCenter(ToB2(rb->m_PendingForce), true);
        if (rb->m_PendingTorque != 0) b->ApplyTorque(rb->m_PendingTorque, true);
        rb->m_PendingForce = rb->m_PendingImpulse = Vec2{};
        rb->m_PendingTorque = rb->m_PendingAngularImpulse = 0;
        if (rb->m_HasMove) {
            rb->m_HasMove = false;
            Vec2 v = (rb->m_MoveTarget - FromB2(b->GetPosition())) / dt;
            if (Usable(v)) {
                rb->m_VelocityBeforeMove = FromB2(b->GetLinearVelocity());
                b->SetLinearVelocity(ToB2(v));
                b->SetAwake(true);
                m_MovedBodies.push_back(rb);
            }
        }
    }
    for (Rigidbody2D* rb : waiting) rb->m_InputQueued = true;
    m_InputBodies = std::move(waiting);
}

void PhysicsSystem::FinishInputs() {
    for (Rigidbody2D* rb : m_MovedBodies)
        if (rb->m_Body) rb->m_Body->SetLinearVelocity(ToB2(rb->m_VelocityBeforeMove));
    m_MovedBodies.clear();
}

uint64_t& PhysicsSystem::SyncedVersion(const Rigidbody2D* rb) {
    assert(rb->m_Body && rb->m_SimSlot < m_SimBodies.size());
    return m_SimBodies[rb->m_SimSlot].syncedVersion;
}

void PhysicsSystem::WriteBack() {
    auto write = [this](Rigidbody2D* rb) {
        b2Body* b = rb->m_Body;
        Transform* t = rb->m_Watched;  // its own transform, while registered
        const b2Vec2& p = b->GetPosition();
        t->SetPositionAndRotation({p.x, p.y, t->position().z}, b->GetAngle() * kRad2Deg);
        SyncedVersion(rb) = t->WorldVersion();
        // Colliders below it moved along; that is no move to sync. (One on the body's own
        // object keeps its shape however the object moves: looking at it again changes
        // nothing, so it is not touched here.)
        if (rb->m_CarriedStale) {
            rb->m_CarriesBelow = std::any_of(rb->m_Colliders.begin(), rb->m_Colliders.end(),
                                             [rb](const Collider2D* c) { return c->transform() != rb->m_Watched; });
            rb->m_CarriedStale = false;
        }
        if (rb->m_CarriesBelow)
            for (Collider2D* c : rb->m_Colliders) c->m_SyncedVersion = c->transform()->WorldVersion();
    };
    // The bodies below another one (found before the writes: the tree alone decides).
    if (m_NestedDirty) {
        m_NestedBodies.clear();
        for (Rigidbody2D* rb : m_Bodies)
            for (SceneObject* o = rb->gameObject()->parent(); o; o = o->parent())
                if (o->GetComponent<Rigidbody2D>()) {
                    m_NestedBodies.push_back(rb);
                    break;
                }
        m_NestedDirty = false;
    }
    // Without nesting the moves the writes make are forgotten below: nobody needs to be told.
    const bool noteMoves = !m_NestedBodies.empty();
    const size_t notedBefore = Transform::MovedCount();
    // A sleeping body costs a look at two fields of its Box2D body (which the step has just
    // looked at too); its component and transform stay untouched. The order of the writes
    // makes no difference: each transform is set from its own body alone, and one carried
    // along by a body above it is set again below.
    m_AwakeBodies.clear();
    for (size_t i = 0; i < m_SimBodies.size(); ++i) {
        const b2Body* b = m_SimBodies[i].body;
        if (b->GetType() != b2_staticBody && b->IsAwake()) m_AwakeBodies.push_back(static_cast<uint32_t>(i));
    }
    // The transforms written are scattered over the heap and rarely in the cache: each is
    // asked for a few bodies ahead, so the waits overlap. A lone body's write touches its
    // Box2D body (which the step has just written), its entry here and its transform's
    // pose; any other's also its component and object.
    const size_t awake = m_AwakeBodies.size();
    const uint64_t trees = SceneObject::TreeCount();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < awake; ++i) {
        if (i + kAhead < awake) PrefetchForWriting(m_SimBodies[m_AwakeBodies[i + kAhead]].transform, sizeof(Transform));
        SimBody& s = m_SimBodies[m_AwakeBodies[i]];
        if (s.loneStamp != trees) {
            const SceneObject* o = s.rb->gameObject();
            s.lone = !o->parent() && o->children().empty();
            s.loneStamp = trees;
        }
        if (s.lone) {
            const b2Vec2& p = s.body->GetPosition();
            s.syncedVersion = s.transform->SetPoseOfLoneRoot({p.x, p.y}, s.body->GetAngle() * kRad2Deg, noteMoves);
        } else {
            write(s.rb);
        }
    }
    // Without nesting every moved transform is now in step with its body. With nesting, a
    // static body may have been carried along; the next sync looks.
    if (!noteMoves) {
        m_SeenMoves = Transform::AnyChangeCount();
        Transform::ForgetMovedFrom(notedBefore);  // the writes' own moves, in step already
    }
    // A body below another one was carried by its ancestor's write; it keeps its own
    // simulated pose. Static bodies stay carried and follow at the next sync.
    for (int pass = 0; pass < 8 && !m_NestedBodies.empty(); ++pass) {
        bool again = false;
        for (Rigidbody2D* rb : m_NestedBodies) {
            b2Body* b = rb->m_Body;
            if (b && b->GetType() != b2_staticBody && rb->transform()->WorldVersion() != SyncedVersion(rb)) {
                write(rb);
                again = true;
            }
        }
        if (!again) break;
    }
}

// --- colliders -----------------------------------------------------------------------

void PhysicsSystem::AddCollider(Collider2D* c) {
    if (c->m_Index >= 0) return;
    c->m_Index = static_cast<int>(m_Colliders.size());
    m_Colliders.push_back(c);
    Watch(c, kWatchCollider);
    QueueCollider(c);
}

void PhysicsSystem::RemoveCollider(Collider2D* c) {
    m_Contacts->EndPairsOf(c);
    DetachCollider(c);
    if (c->m_Queued) {
        std::erase(m_PendingColliders, c);
        c->m_Queued = false;
    }
    c->m_ReceiverStamp = c->m_ReceiverEdit = ~0ull;
    SwapRemove(m_Colliders, c);
    Unwatch(c);
}

void PhysicsSystem::QueueCollider(Collider2D* c) {
    if (c->m_Queued || c->m_Index < 0) return;
    c->m_Queued = true;
    m_PendingColliders.push_back(c);
}

void PhysicsSystem::DetachCollider(Collider2D* c) {
    for (b2Fixture* f : c->m_Fixtures) c->m_Body->DestroyFixture(f);
    c->m_Fixtures.clear();
    if (c->m_OwnBody) m_World->DestroyBody(c->m_OwnBody);
    c->m_OwnBody = nullptr;
    c->m_Body = nullptr;
    if (Rigidbody2D* rb = c->m_Rigidbody) {
        std::erase(rb->m_Colliders, c);
        rb->m_CarriedStale = true;
        ApplyMass(rb);
    }
    c->m_Rigidbody = nullptr;
    c->m_ReceiverEdit = ~0ull;
}

Rigidbody2D* PhysicsSystem::FindBodyFor(const Collider2D* c) const {
    // The answer changes only with a component added to or removed from the collider's
    // object or one above it, a body made or removed, or a new parent somewhere above;
    // otherwise the last one holds, whatever changed on other objects.
    uint64_t chain = 0;
    for (const SceneObject* o = c->gameObject(); o; o = o->parent())
        chain = ((chain ^ reinterpret_cast<uintptr_t>(o)) * 1099511628211ull ^ o->EditStamp()) * 1099511628211ull;
    auto* link = const_cast<Collider2D*>(c);
    if (link->m_FoundBodies == m_BodyChanges && link->m_FoundChain == chain) return link->m_FoundBody;
    Rigidbody2D* found = nullptr;
    for (const SceneObject* o = c->gameObject(); o && !found; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()))
                if (rb->IsAlive() && rb->m_Body && rb->m_System == this) {
                    found = rb;
                    break;
                }
    link->m_FoundBody = found;
    link->m_FoundBodies = m_BodyChanges;
    link->m_FoundChain = chain;
    return found;
}

ShapeFrame PhysicsSystem::FrameFor(const Collider2D* c, const Rigidbody2D* rb) const {
    ShapeFrame f;
    const Transform* t = c->transform();
    Vec3 s = t->lossyScale();
    f.scale = {s.x, s.y};
    if (!rb || rb->gameObject() == c->gameObject()) return f;
    const Transform* bt = rb->transform();
    Vec2 d = t->position().xy() - bt->position().xy();
    float bodyAngle = bt->rotation() * kDeg2Rad;
    f.position = physics::RotateRadians(d, -bodyAngle);
    f.angle = t->rotation() * kDeg2Rad - bodyAngle;
    return f;
}

void PhysicsSystem::RebuildCollider(Collider2D* c) {
    Rigidbody2D* rb = FindBodyFor(c);
    ShapeFrame frame = FrameFor(c, rb);
    c->m_SyncedVersion = c->transform()->WorldVersion();
    c->m_Layer = c->gameObject()->layer();
    c->m_ReceiverEdit = ~0ull;  // the body's object may be another one now
    if (frame.scale.x == 0 && frame.scale.y == 0) {
        // An object scaled to nothing (a button shrunk away, a popped bubble) has no area:
        // it is out of the world until it grows again, and nothing is wrong with it. One
        // flattened axis alone is still a degenerate shape.
        c->m_ShapeError = false;
        m_Contacts->EndPairsOf(c);
        DetachCollider(c);
        return;
    }
    std::vector<std::unique_ptr<b2Shape>> shapes;
    std::string error;
    if (!c->BuildShapes(frame, shapes, error)) {
        if (!c->m_ShapeError)
            c->Refuse(error + (c->m_Fixtures.empty() ? "; it has no shape" : "; it keeps its last shape"));
        c->m_ShapeError = true;
        // The last good shapes stay while the collider stays on the same body.
        if (rb != c->m_Rigidbody || !c->m_Body) {
            m_Contacts->EndPairsOf(c);
            DetachCollider(c);
        }
        return;
    }
    c->m_ShapeError = false;
    Rigidbody2D* oldRb = c->m_Rigidbody;
    for (b2Fixture* f : c->m_Fixtures) c->m_Body->DestroyFixture(f);
    c->m_Fixtures.clear();
    if (oldRb && oldRb != rb) {
        std::erase(oldRb->m_Colliders, c);
        oldRb->m_CarriedStale = true;
    }
    if (rb) {
        if (c->m_OwnBody) m_World->DestroyBody(c->m_OwnBody);
        c->m_OwnBody = nullptr;
        c->m_Body = rb->m_Body;
        if (oldRb != rb) {
            rb->m_Colliders.push_back(c);
            rb->m_CarriedStale = true;
        }
    } else {
        b2Vec2 p;
        float angle;
        PoseOf(c->transform(), p, angle);
        if (!c->m_OwnBody) {
            b2BodyDef def;
            def.position = p;
            def.angle = angle;
            c->m_OwnBody = m_World->CreateBody(&def);
        } else if (p != c->m_OwnBody->GetPosition() || angle != c->m_OwnBody->GetAngle()) {
            c->m_OwnBody->SetTransform(p, angle);
        }
        c->m_Body = c->m_OwnBody;
    }
    c->m_Rigidbody = rb;
    c->m_Frame = frame;
    for (auto& shape : shapes) {
        b2FixtureDef def;
        def.shape = shape.get();
        def.density = 0;  // mass comes from ApplyMass
        def.friction = c->m_Friction;
        def.restitution = c->m_Bounciness;
        def.isSensor = c->m_IsTrigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(c);
        c->m_Fixtures.push_back(c->m_Body->CreateFixture(&def));
    }
    if (oldRb && oldRb != rb) ApplyMass(oldRb);
    if (rb) ApplyMass(rb);
    WakeOverlapping(c);
}

void PhysicsSystem::SyncOwnBody(Collider2D* c) {
    b2Vec2 p;
    float angle;
    PoseOf(c->transform(), p, angle);
    if (p == c->m_OwnBody->GetPosition() && (angle == c->m_OwnBody->GetAngle() || !c->TurnsWithObject())) return;
    c->m_OwnBody->SetTransform(p, angle);
    WakeOverlapping(c);
}

void PhysicsSystem::WakeOverlapping(Collider2D* c) {
    // New or moved shapes over sleeping bodies: Box2D would not update those contacts.
    if (c->m_Body) c->m_Body->SetAwake(true);
    for (b2Fixture* f : c->m_Fixtures)
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) WakeBodiesIn(*m_World, f->GetAABB(i));
}

void PhysicsSystem::ForgetIgnores(const Collider2D* c) { m_Contacts->ForgetIgnores(c); }

// --- joints --------------------------------------------------------------------------

void PhysicsSystem::AddJoint(Joint2D* j) {
    if (j->m_Index >= 0) return;
    j->m_Index = static_cast<int>(m_Joints.size());
    m_Joints.push_back(j);
}

void PhysicsSystem::RemoveJoint(Joint2D* j) {
    j->DestroyJoint();
    SwapRemove(m_Joints, j);
}

// --- the step ------------------------------------------------------------------------

void PhysicsSystem::ProcessPending() {
    if (!m_PendingBodies.empty()) {
        std::vector<Rigidbody2D*> bodies = std::move(m_PendingBodies);
        m_PendingBodies.clear();
        for (Rigidbody2D* rb : bodies)
            if (rb->m_Index >= 0 && !rb->m_Body) CreateBody(rb);
    }
    // Rebuilding may queue more (a failed rebuild never does), so take the list in turns.
    while (!m_PendingColliders.empty()) {
        std::vector<Collider2D*> colliders = std::move(m_PendingColliders);
        m_PendingColliders.clear();
        for (Collider2D* c : colliders) c->m_Queued = false;
        for (Collider2D* c : colliders)
            if (c->m_Index >= 0 && !c->m_Queued) RebuildCollider(c);
    }
    for (Joint2D* j : m_Joints) {
        if (!j->m_Joint) j->TryCreate();
        else j->Refresh();
    }
}

template <class T>
void PhysicsSystem::Watch(T* component, int kind) {
    if (component->m_Watched) return;
    component->m_Watched = component->transform();
    component->m_Watched->AddMoveWatch(component, kind);
}

template <class T>
void PhysicsSystem::Unwatch(T* component) {
    if (!component->m_Watched) return;
    component->m_Watched->RemoveMoveWatch(component);
    component->m_Watched = nullptr;
}

void PhysicsSystem::SyncTransforms() {
    ProcessPending();
    // Nothing moved and no layer changed since the last look: every body is where it was.
    // The notes of moves stay for the next look.
    if (Transform::AnyChangeCount() == m_SeenMoves && SceneObject::EditCount() == m_SeenEdits) return;
    // Only transforms noted as moved (or re-layered) since the last look can hold a body or
    // collider out of step; they are visited in the registration lists' order, so the
    // Box2D world sees the same calls in the same order as a walk of every one would make.
    m_MovedTransforms.clear();
    Transform::TakeMoved(m_MovedTransforms);
    m_SyncBodies.clear();
    m_SyncColliders.clear();
    for (Transform* t : m_MovedTransforms)
        for (const Transform::MoveWatch& w : t->moveWatches()) {
            if (w.kind == kWatchBody) {
                auto* rb = static_cast<Rigidbody2D*>(w.component);
                if (rb->m_System == this && rb->m_Index >= 0) m_SyncBodies.push_back(rb);
            } else if (w.kind == kWatchCollider) {
                auto* c = static_cast<Collider2D*>(w.component);
                if (c->m_System == this && c->m_Index >= 0) m_SyncColliders.push_back(c);
            }
        }
    auto byIndex = [](const auto* a, const auto* b) { return a->m_Index < b->m_Index; };
    std::sort(m_SyncBodies.begin(), m_SyncBodies.end(), byIndex);
    std::sort(m_SyncColliders.begin(), m_SyncColliders.end(), byIndex);
    for (Rigidbody2D* rb : m_SyncBodies) {
        if (!rb->m_Body) continue;
        uint64_t v = rb->transform()->WorldVersion();
        uint64_t& synced = SyncedVersion(rb);
        if (v == synced) continue;
        synced = v;
        // The move may have come with a new parent somewhere above.
        uint64_t chain = 0;
        for (const SceneObject* o = rb->gameObject()->parent(); o; o = o->parent())
            chain = (chain ^ reinterpret_cast<uintptr_t>(o)) * 1099511628211ull;
        if (chain != rb->m_AncestorStamp) {
            rb->m_AncestorStamp = chain;
            m_NestedDirty = true;
        }
        TeleportBody(rb);
    }
    for (Collider2D* c : m_SyncColliders) {
        if (c->m_Index < 0) continue;
        int layer = c->gameObject()->layer();
        if (layer != c->m_Layer) {
            c->m_Layer = layer;
            for (b2Fixture* f : c->m_Fixtures) f->Refilter();
            if (c->m_Body) c->m_Body->SetAwake(true);  // a sleeping body would keep resting on nothing
        }
        uint64_t v = c->transform()->WorldVersion();
        if (v == c->m_SyncedVersion) continue;
        c->m_SyncedVersion = v;
        Rigidbody2D* rb = FindBodyFor(c);
        if (rb != c->m_Rigidbody || !c->m_Body || !SameShapeFrame(c, FrameFor(c, rb), c->m_Frame)) RebuildCollider(c);
        else if (c->m_OwnBody) SyncOwnBody(c);
    }
    m_SeenMoves = Transform::AnyChangeCount();
    m_SeenEdits = SceneObject::EditCount();
}

void PhysicsSystem::FixedStep(float dt) {
    if (m_Stepping) {
        // A step from inside a step (a contact callback stepping again) would resolve
        // contacts the outer step is still delivering. It is a bug of the caller.
        Log::Assert(
            "PhysicsSystem::FixedStep called from inside a physics step (from a contact or trigger "
            "callback); the inner step is ignored");
#if !defined(NDEBUG) && !defined(LH_NO_STEP_REENTRY_ASSERT)
        assert(false && "PhysicsSystem::FixedStep re-entered");
#endif
        return;
    }
    if (!(dt > 0) || !std::isfinite(dt)) return;
    m_Stepping = true;
    SyncTransforms();
    ApplyInputs(dt);
    m_World->SetContinuousPhysics(m_ContinuousCount > 0);
    m_World->Step(dt, kVelocityIterations, kPositionIterations);
    FinishInputs();
    WriteBack();
    if (!m_KinematicBodies.empty() || m_Contacts->HasManualPairs()) {
        // In the order of the body list, as the overlaps found make pairs in that order.
        m_SyncBodies.assign(m_KinematicBodies.begin(), m_KinematicBodies.end());
        std::sort(m_SyncBodies.begin(), m_SyncBodies.end(),
                  [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->m_Index < b->m_Index; });
        m_Contacts->TrackKinematicOverlaps(m_SyncBodies);
    }
    m_Contacts->DeliverStep();
    m_Stepping = false;
}

void PhysicsSystem::EndFrame() { m_Contacts->DeliverQueued(); }

}  // namespace lh
