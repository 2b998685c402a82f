// The PhysicsSystem's queries and ignored pairs (the rest of the class is in
// PhysicsSystem.cpp).
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Prefetch.h"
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
    VisitOverlapPoint(
        point, layerMask, [](void* out, Collider2D* c) { static_cast<std::vector<Collider2D*>*>(out)->push_back(c); },
        &found);
    std::sort(found.begin(), found.end(),
              [](Collider2D* a, Collider2D* b) { return a->GetInstanceId() < b->GetInstanceId(); });
    return found;
}

void PhysicsSystem::VisitOverlapPoint(Vec2 point, uint32_t layerMask, Physics2D::PointVisitor visit, void* context) {
    if (!Usable(point)) {
        Log::Error("Physics2D: refusing a point query at a non-finite point");
        return;
    }
    SyncTransforms();
    // The tree walk only gathers the proxies whose boxes hold the point. Testing them
    // afterwards lets each one's proxy, fixture, body, shape, collider and object be
    // fetched from memory a few candidates ahead of its test, in stages that each follow
    // pointers an earlier stage brought in: with hundreds of stacked widgets nearly all the
    // time would otherwise go in waiting for those, one after another.
    std::vector<int32> ids = std::move(m_QueryProxies);  // a visit that queries again gets a list of its own
    ids.clear();
    struct Gather {
        std::vector<int32>* ids;
        bool QueryCallback(int32 proxyId) {
            ids->push_back(proxyId);
            return true;
        }
    } gather{&ids};
    const b2BroadPhase& broadPhase = m_World->GetContactManager().m_broadPhase;
    const b2Vec2 p = ToB2(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
    broadPhase.Query(&gather, box);

    auto proxy = [&broadPhase](int32 id) { return static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(id)); };
    const size_t n = ids.size();
    constexpr size_t kProxyAhead = 10, kFixtureAhead = 7, kPartsAhead = 4, kObjectAhead = 2;
    const uint64_t stamp = ++m_QueryStamp;
    for (size_t i = 0; i < n; ++i) {
        if (i + kProxyAhead < n) Prefetch(proxy(ids[i + kProxyAhead]));
        if (i + kFixtureAhead < n) Prefetch(proxy(ids[i + kFixtureAhead])->fixture);
        if (i + kPartsAhead < n) {
            b2Fixture* f = proxy(ids[i + kPartsAhead])->fixture;
            if (Collider2D* c = ContactTracker::ColliderOf(f)) {
                Prefetch(c);
                Prefetch(&c->m_QueryStamp);
            }
            Prefetch(&f->GetBody()->GetTransform(), sizeof(b2Transform));
            Prefetch(f->GetShape(), sizeof(b2PolygonShape));  // the largest shape; reading its type would wait for it
        }
        if (i + kObjectAhead < n)
            if (Collider2D* c = ContactTracker::ColliderOf(proxy(ids[i + kObjectAhead])->fixture))
                Prefetch(c->gameObject(), sizeof(SceneObject));
        b2Fixture* f = proxy(ids[i])->fixture;
        Collider2D* c = ContactTracker::ColliderOf(f);
        if (!c || c->m_QueryStamp == stamp || !(layerMask & (1u << c->gameObject()->layer())) || !f->TestPoint(p))
            continue;
        c->m_QueryStamp = stamp;
        visit(context, c);
    }
    m_QueryProxies = std::move(ids);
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
