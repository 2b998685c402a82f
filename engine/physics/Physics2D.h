// Physics2D: the physics world of the current World, for game code. Queries see every
// move made since the last step (they sync transforms into bodies first).
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/Math.h"

namespace lh {

class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;  // null when nothing was hit
    Rigidbody2D* rigidbody = nullptr;  // the collider's body; null for a collider without one
    Vec2 point;  // world
    Vec2 normal;  // surface normal at the point, unit
    float distance = 0;  // from the origin, units
    float fraction = 0;  // distance / the ray's length
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    // World gravity in units/s²; (0, -9.81) in a new world. Non-finite values are refused.
    static Vec2 gravity();
    static void SetGravity(Vec2 gravity);

    // Colliders (triggers included) whose shape contains the point and whose object's
    // layer is in the mask, ordered by creation; edges contain no point.
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = ~0u);
    // Calls visit(collider) for each collider OverlapPointAll would return, in no set order
    // and without making a list (for hit tests over many colliders). visit must neither
    // change the physics world nor query it.
    template <class Fn>
    static void ForEachOverlapPoint(Vec2 point, uint32_t layerMask, Fn&& visit) {
        VisitOverlapPoint(
            point, layerMask, [](void* fn, Collider2D* c) { (*static_cast<std::remove_reference_t<Fn>*>(fn))(c); },
            const_cast<void*>(static_cast<const void*>(&visit)));
    }
    using PointVisitor = void (*)(void* context, Collider2D* collider);
    static void VisitOverlapPoint(Vec2 point, uint32_t layerMask, PointVisitor visit, void* context);
    // The first of OverlapPointAll, or null.
    static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = ~0u);
    // The nearest shape (triggers included) along the ray within distance; a ray starting
    // inside a shape does not hit that shape. Non-finite input or a zero direction: no hit
    // and a log line.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                                uint32_t layerMask = ~0u);

    // Makes the two colliders pass through each other (no contacts, no trigger calls), or
    // undoes it. Their current contacts end with exits at the next step. The setting lasts
    // while both colliders exist, also across disabling them.
    static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);

    // Moves bodies and colliders to their transforms now rather than at the next step.
    static void SyncTransforms();
};

}  // namespace lh
