// The PhysicsSystem's queries and ignored pairs (the rest of the class is in
// PhysicsSystem.cpp).
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/Collider2D.h"
#include "physics/ContactTracker.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsSystem.h"

namespace lh {

using physics::FromB2;
using physics::ToB2;
using physics::Usable;

std::vector<Collider2D*> PhysicsSystem::OverlapPointAll(Vec2 point, uint32_t layerMask) {
    std::vector<Collider2D*> found;
    if (!Usable(point)) {
        Log::Error("Physics2D: refusing a point query at a non-finite point");
        return found;
    }
    SyncTransforms();
    struct Query final : b2QueryCallback {
        b2Vec2 p;
        uint32_t mask;
        uint64_t stamp;
        std::vector<Collider2D*>* out;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ContactTracker::ColliderOf(f);
            if (!c || c->m_QueryStamp == stamp || !(mask & (1u << c->gameObject()->layer())) || !f->TestPoint(p))
                return true;
            c->m_QueryStamp = stamp;
            out->push_back(c);
            return true;
        }
    } query;
    query.stamp = ++m_QueryStamp;
    query.p = ToB2(point);
    query.mask = layerMask;
    query.out = &found;
    b2AABB box;
    box.lowerBound = query.p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = query.p + b2Vec2(b2_linearSlop, b2_linearSlop);
    m_World->QueryAABB(&query, box);
    std::sort(found.begin(), found.end(),
              [](Collider2D* a, Collider2D* b) { return a->GetInstanceId() < b->GetInstanceId(); });
    return found;
}

RaycastHit2D PhysicsSystem::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    RaycastHit2D hit;
    if (!Usable(origin) || !Usable(direction) || direction.LengthSquared() == 0 || std::isnan(distance)) {
        Log::Error("Physics2D: refusing a ray with a non-finite origin or direction, or a zero direction");
        return hit;
    }
    // Box2D needs an end point; 1e6 units is farther than any level.
    float length = std::min(distance, 1e6f);
    if (!(length > 0)) return hit;
    Vec2 end = origin + direction.Normalized() * length;
    if (end == origin) return hit;
    SyncTransforms();
    struct Cast final : b2RayCastCallback {
        uint32_t mask;
        RaycastHit2D* hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            Collider2D* c = ContactTracker::ColliderOf(f);
            if (!c || !(mask & (1u << c->gameObject()->layer()))) return -1.0f;
            hit->collider = c;
            hit->rigidbody = c->attachedRigidbody();
            hit->point = FromB2(point);
            hit->normal = FromB2(normal);
            hit->fraction = fraction;
            return fraction;  // keep looking for nearer hits only
        }
    } cast;
    cast.mask = layerMask;
    cast.hit = &hit;
    m_World->RayCast(&cast, ToB2(origin), ToB2(end));
    if (hit) hit.distance = hit.fraction * length;
    return hit;
}

void PhysicsSystem::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    if (!IsAlive(a) || !IsAlive(b) || a == b) {
        Log::Error("Physics2D: IgnoreCollision needs two different live colliders");
        return;
    }
    if (m_Contacts->IsIgnored(a, b) == ignore) return;
    m_Contacts->SetIgnored(a, b, ignore);
    for (Collider2D* c : {a, b}) {
        for (b2Fixture* f : c->m_Fixtures) f->Refilter();
        if (c->m_Body) c->m_Body->SetAwake(true);  // a sleeping body would keep resting on nothing
    }
}

bool PhysicsSystem::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const {
    return a && b && m_Contacts->IsIgnored(a, b);
}

}  // namespace lh
