// PhysicsSystem: one Box2D world per World, made by the World's creation hook (see
// RegisterPhysicsTypes). Each fixed step it moves bodies to transforms changed since the
// last step, steps Box2D, writes the poses of dynamic and kinematic bodies back to their
// transforms and delivers contact and trigger callbacks.
//
// Game code talks to it through Physics2D and the components; Rigidbody2D, Collider2D
// and Joint2D register themselves while enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Math.h"
#include "core/World.h"
#include "physics/Physics2D.h"

class b2Body;
class b2DestructionListener;
class b2World;

namespace lh {

class Collider2D;
class ContactTracker;
class Joint2D;
class Rigidbody2D;
struct ShapeFrame;

class PhysicsSystem final : public EngineSystem {
public:
    // Runs before other systems' fixed steps, so their step code sees the new poses.
    static constexpr int kOrder = 100;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    PhysicsSystem();
    ~PhysicsSystem() override;

    // The system of the current World, or null when the physics module is not registered.
    // Not for use while a World is being destroyed.
    static PhysicsSystem* Get();

    Vec2 gravity() const;
    void SetGravity(Vec2 gravity);

    // See Physics2D for the contracts.
    void SyncTransforms();
    std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask);
    void VisitOverlapPoint(Vec2 point, uint32_t layerMask, Physics2D::PointVisitor visit, void* context);
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask);
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;

    // Steps the world by dt seconds. Called by the World inside a fixed step. Calling it
    // from a physics callback (while a step runs) is a bug: it asserts in debug builds and
    // is logged and ignored in release.
    void FixedStep(float dt) override;
    // Delivers exits of colliders switched off since the last step.
    void EndFrame() override;

    // Bodies in the Box2D world, own static bodies of colliders included (for tests and
    // benchmarks).
    int box2dBodyCount() const;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Joint2D;
    friend class ContactTracker;

    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void CreateBody(Rigidbody2D* rb);
    void ChangeBodyType(Rigidbody2D* rb);
    void SetContinuous(Rigidbody2D* rb, bool continuous);
    void ApplyMass(Rigidbody2D* rb);
    void UpdateFreeze(Rigidbody2D* rb);
    void TeleportBody(Rigidbody2D* rb);
    void QueueInput(Rigidbody2D* rb);
    void ApplyInputs(float dt);
    void FinishInputs();
    void WriteBack();

    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    void QueueCollider(Collider2D* c);
    void RebuildCollider(Collider2D* c);
    void DetachCollider(Collider2D* c);
    void SyncOwnBody(Collider2D* c);
    void WakeOverlapping(Collider2D* c);
    Rigidbody2D* FindBodyFor(const Collider2D* c) const;
    ShapeFrame FrameFor(const Collider2D* c, const Rigidbody2D* rb) const;
    void ForgetIgnores(const Collider2D* c);

    void AddJoint(Joint2D* j);
    void RemoveJoint(Joint2D* j);

    void ProcessPending();
    static constexpr int kWatchBody = 1, kWatchCollider = 2;  // Transform::MoveWatch kinds
    template <class T>
    void Watch(T* component, int kind);
    template <class T>
    void Unwatch(T* component);
    template <class T>
    static void SwapRemove(std::vector<T*>& list, T* item);

    // Declared before the world: Box2D calls into it until the world is gone.
    std::unique_ptr<ContactTracker> m_Contacts;
    std::unique_ptr<b2World> m_World;
    std::unique_ptr<b2DestructionListener> m_Destruction;
    b2Body* m_Ground = nullptr;  // static, shapeless: the far end of world-anchored joints
    std::vector<Rigidbody2D*> m_Bodies;
    std::vector<Collider2D*> m_Colliders;
    std::vector<Joint2D*> m_Joints;
    std::vector<Rigidbody2D*> m_PendingBodies;
    std::vector<Collider2D*> m_PendingColliders;
    std::vector<Rigidbody2D*> m_InputBodies;
    std::vector<Rigidbody2D*> m_MovedBodies;
    std::vector<Rigidbody2D*> m_NestedBodies;  // bodies with a body above them
    // Scratch lists of the sync (m_SyncBodies also of the look for kinematic overlaps), kept
    // for their storage.
    std::vector<Transform*> m_MovedTransforms;
    std::vector<Rigidbody2D*> m_SyncBodies;
    std::vector<Collider2D*> m_SyncColliders;
    // The Box2D bodies of the components, packed, with what the write-back of a body needs:
    // its look for awake ones reads one field of each, not a chain of pointers, and a lone
    // body (see loneStamp) is written without a look at its component or object. Any order
    // (see Rigidbody2D::m_SimSlot).
    struct SimBody {
        b2Body* body;
        Rigidbody2D* rb;
        Transform* transform;  // rb's own
        uint64_t syncedVersion;  // transform's WorldVersion when body and transform last agreed
        uint64_t loneStamp;  // SceneObject::TreeCount when lone was found
        bool lone;  // its object has no parent and no children
    };
    std::vector<SimBody> m_SimBodies;
    std::vector<uint32_t> m_AwakeBodies;  // of the write-back, slots in m_SimBodies
    uint64_t& SyncedVersion(const Rigidbody2D* rb);
    bool m_NestedDirty = true;
    uint64_t m_SeenMoves = ~0ull, m_SeenEdits = ~0ull;  // Transform::AnyChangeCount, SceneObject::EditCount
    uint64_t m_QueryStamp = 0;  // one per point query, see Collider2D::m_QueryStamp
    std::vector<int32_t> m_QueryProxies;  // the point query's scratch list, kept for its storage
    uint64_t m_BodyChanges = 0;  // bodies made or removed, for the colliders' cached links
    int m_ContinuousCount = 0;
    std::vector<Rigidbody2D*> m_KinematicBodies;  // with a Box2D body of that type, in any order
    bool m_Stepping = false;
};

}  // namespace lh
