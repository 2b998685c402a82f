// What a contact callback receives. The record is filled for one receiver: `collider`
// is the other party (the collider that touched this object), `otherCollider` is the
// receiver's own collider. It is valid only during the callback.
#pragma once

#include <vector>

#include "core/Math.h"

namespace lh {

class Collider2D;
class Rigidbody2D;
class SceneObject;

struct ContactPoint2D {
    Vec2 point;  // world position
    Vec2 normal;  // unit, pointing from `collider` into `otherCollider`
    float separation = 0;  // negative while the shapes overlap, units
};

class Collision2D {
public:
    Collider2D* collider = nullptr;  // the other party
    Collider2D* otherCollider = nullptr;  // the receiver's own collider
    Rigidbody2D* rigidbody = nullptr;  // body of `collider`; null for a collider without one
    Rigidbody2D* otherRigidbody = nullptr;  // body of `otherCollider`; null likewise
    SceneObject* gameObject = nullptr;  // object of `collider`
    // Velocity of `collider`'s body minus that of `otherCollider`'s, units/s. On enter it
    // is taken when the shapes first touched, before the step resolved the contact.
    Vec2 relativeVelocity;
    // World contact points of every touching part of the two shapes; empty in an exit.
    std::vector<ContactPoint2D> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // The first contact's normal, or zero when there is no contact point.
    Vec2 normal() const { return contacts.empty() ? Vec2{} : contacts.front().normal; }
};

}  // namespace lh
