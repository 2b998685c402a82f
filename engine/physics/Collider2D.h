// Collider2D: the shape of an object for contacts, triggers and queries. A collider
// attaches to the nearest Rigidbody2D at or above its object (placed by its pose relative
// to that body) or, without one, to a static body of its own that follows the object's
// transform. Shapes follow the object's world scale.
//
// The concrete shapes are BoxCollider2D, CircleCollider2D, PolygonCollider2D and
// EdgeCollider2D. Switching a collider off (disabled, object deactivated or destroyed)
// ends its contacts with exit callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace lh {

class PhysicsSystem;
class Rigidbody2D;

// Where a collider's shapes go: its object's pose in the space of the body it is attached
// to. Box2D's body space has no scale, so the scale is applied to the shape itself.
struct ShapeFrame {
    Vec2 position;  // the collider object's origin in body space
    float angle = 0;  // its rotation relative to the body, radians
    Vec2 scale{1, 1};  // its world (lossy) scale
    // Collider-space point (offset included, unscaled) to body space.
    Vec2 ToBody(Vec2 local) const;
    bool operator==(const ShapeFrame&) const = default;
};

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    // A trigger reports overlaps (OnTrigger*) instead of colliding. Switching it ends the
    // current contacts with exits; overlaps then start over as enters.
    bool isTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    // Shift of the shape in the object's local space, before scale.
    Vec2 offset() const { return m_Offset; }
    // False when turning the object about its own position leaves the shape where it was
    // (a circle on its centre): such a turn moves nothing in the physics world.
    virtual bool TurnsWithObject() const { return true; }
    void SetOffset(Vec2 offset);
    // A simple material: friction (>= 0, mixed as the geometric mean), bounciness (>= 0,
    // the larger of two wins) and density (>= 0, mass per square unit; ignored for
    // triggers). Invalid values are refused with a log line.
    float friction() const { return m_Friction; }
    void SetFriction(float friction);
    float bounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness);
    float density() const { return m_Density; }
    void SetDensity(float density);

    // The body the collider is attached to; null when it has a static body of its own or
    // is not simulated.
    Rigidbody2D* attachedRigidbody() const { return m_Rigidbody; }
    // True while the collider has shapes in the physics world (enabled, active, valid).
    bool hasShape() const { return !m_Fixtures.empty(); }
    // World bounding box of its shapes as of the last sync; empty without shapes.
    Rect bounds() const;
    // Whether the world point lies inside one of its shapes (edges contain no point).
    bool OverlapPoint(Vec2 point) const;

    // Lifecycle hooks, called by the world: enabling queues the shapes for the next sync;
    // disabling ends their contacts (exits are queued) and removes them at once.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider2D() = default;
    // Builds the shapes in body space. Returns false with a reason, and builds nothing,
    // when the result would be degenerate; Box2D then never sees it. A collider whose
    // object is scaled to zero quietly has no shape until it is scaled up again.
    virtual bool BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out,
                             std::string& error) const = 0;
    // For the shape setters of subclasses: the shapes are rebuilt at the next sync.
    void ShapeChanged();
    // Logs one error line: "<Type> on "<path>": <what>".
    void Refuse(const std::string& what) const;

private:
    friend class PhysicsSystem;
    friend class ContactTracker;
    friend void RegisterPhysicsTypes();

    // The last point query that reported this collider: one hit per collider, found in
    // constant time however many fixtures it has. First, so that it shares the memory
    // lines a query reads anyway.
    uint64_t m_QueryStamp = 0;
    bool m_IsTrigger = false;
    Vec2 m_Offset;
    float m_Friction = 0.4f;
    float m_Bounciness = 0;
    float m_Density = 1;

    // Simulation state, owned by the physics system.
    PhysicsSystem* m_System = nullptr;
    int m_Index = -1;
    Transform* m_Watched = nullptr;  // the transform noting this collider's moves, while registered
    bool m_Queued = false;  // waiting in the system's rebuild list
    bool m_ShapeError = false;  // the last build failed and was logged
    b2Body* m_Body = nullptr;  // the body carrying the fixtures
    b2Body* m_OwnBody = nullptr;  // the static body of its own, when there is no Rigidbody2D
    Rigidbody2D* m_Rigidbody = nullptr;
    std::vector<b2Fixture*> m_Fixtures;
    ShapeFrame m_Frame;
    uint64_t m_SyncedVersion = ~0ull;
    int m_Layer = 0;
    // Behaviours that receive this collider's callbacks, cached under a stamp of the
    // component lists they came from.
    uint64_t m_ReceiverStamp = ~0ull;
    uint64_t m_ReceiverEdit = ~0ull;  // SceneObject::EditCount when last checked
    std::vector<Behaviour*> m_Receivers;
    uint8_t m_ReceiverHooks = 0;  // the contact hooks any of them overrides (ContactHook bits)
    // The body found for it above its object, valid while no body was made or removed and
    // its chain of parents is the same objects with the same EditStamps.
    Rigidbody2D* m_FoundBody = nullptr;
    uint64_t m_FoundBodies = ~0ull, m_FoundChain = 0;
};

}  // namespace lh
