/*
 * Keeps a collider's settings and passes changes on to the PhysicsSystem. OnEnable finds the
 * system and adds the collider; while m_Index is not negative, a setter that changes a value also
 * queues the collider, otherwise the value is just stored. The queries sync transforms first, then
 * read the fixtures.
 */
#include "physics/Collider2D.h"

#include <box2d/box2d.h>

#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/ContactTracker.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsSystem.h"

namespace lh {

// Scale, then turn, then shift: with scale (2, 1), a half turn and position (5, 0), local (1, 0)
// becomes (2, 0), (-2, 0) and finally (3, 0). Turning first would stretch along the wrong axes.
Vec2 ShapeFrame::ToBody(Vec2 local) const {
    Vec2 scaled{local.x * scale.x, local.y * scale.y};
    return physics::RotateRadians(scaled, angle) + position;
}

Collider2D::~Collider2D() {
    // Going with its object, whose transform may be gone already.
    m_Watched = nullptr;
    if (m_System && m_Index >= 0) m_System->RemoveCollider(this);
}

void Collider2D::Refuse(const std::string& what) const { RefuseValue(this, what); }

void Collider2D::ShapeChanged() {
    if (m_System && m_Index >= 0) m_System->QueueCollider(this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    // Without this return, setting the same value again would end the current pairs for nothing.
    if (trigger == m_IsTrigger) return;
    m_IsTrigger = trigger;
    if (m_System && m_Index >= 0) {
        // The pairs change kind: collisions end, overlaps begin again as trigger enters.
        m_System->m_Contacts->EndPairsOf(this);
        m_System->QueueCollider(this);
    }
}

void Collider2D::SetOffset(Vec2 offset) {
    if (!physics::Usable(offset)) {
        Refuse("refusing a non-finite offset");
        return;
    }
    if (offset == m_Offset) return;
    m_Offset = offset;
    ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
    if (!physics::Usable(friction) || friction < 0) {
        Refuse("refusing a negative or non-finite friction");
        return;
    }
    if (friction == m_Friction) return;
    m_Friction = friction;
    ShapeChanged();
}

void Collider2D::SetBounciness(float bounciness) {
    if (!physics::Usable(bounciness) || bounciness < 0) {
        Refuse("refusing a negative or non-finite bounciness");
        return;
    }
    if (bounciness == m_Bounciness) return;
    m_Bounciness = bounciness;
    ShapeChanged();
}

void Collider2D::SetDensity(float density) {
    if (!physics::Usable(density) || density < 0) {
        Refuse("refusing a negative or non-finite density");
        return;
    }
    if (density == m_Density) return;
    m_Density = density;
    ShapeChanged();
}

Rect Collider2D::bounds() const {
    // Must precede the look at m_Fixtures, or the box could show the pose before a recent move.
    if (m_System) m_System->SyncTransforms();
    if (m_Fixtures.empty()) return {};
    b2AABB box{};
    // The first part replaces the zeroed box; combining with it would pull the world origin into
    // the result.
    bool first = true;
    for (b2Fixture* f : m_Fixtures) {
        // A chain shape has one child per edge, and each has its own box.
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB part;
            f->GetShape()->ComputeAABB(&part, f->GetBody()->GetTransform(), i);
            // Polygons and edges carry Box2D's collision skin; the box reported is the shape's.
            if (f->GetShape()->GetType() != b2Shape::e_circle) {
                // Only the skin comes off, so a box's edge radius still counts towards the bounds.
                b2Vec2 skin(b2_polygonRadius, b2_polygonRadius);
                part.lowerBound += skin;
                part.upperBound -= skin;
            }
            if (first) box = part;
            else box.Combine(part);
            first = false;
        }
    }
    // Corners become corner and size: (1, 2) to (4, 6) gives {1, 2, 3, 4}.
    return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
            box.upperBound.y - box.lowerBound.y};
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    if (!physics::Usable(point)) return false;
    if (m_System) m_System->SyncTransforms();
    for (b2Fixture* f : m_Fixtures)
        if (f->TestPoint(physics::ToB2(point))) return true;
    return false;
}

void Collider2D::OnEnable() {
    // Looked up once and kept, so enabling again reuses the same system.
    if (!m_System) m_System = PhysicsSystem::Get();
    if (!m_System) {
        Log::Warning(Describe(this) + ": the physics module is not registered");
        return;
    }
    m_System->AddCollider(this);
}

void Collider2D::OnDisable() {
    if (m_System && m_Index >= 0) m_System->RemoveCollider(this);
}

void Collider2D::OnDestroy() {
    // There is no index test here, so a collider that was disabled first still has its ignores
    // forgotten.
    if (m_System) m_System->ForgetIgnores(this);
}

}  // namespace lh
