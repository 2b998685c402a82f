/*
 * Static front for game code that forwards its calls to the PhysicsSystem. System() looks the
 * system up anew for each call and logs an error when there is none. In that case queries return
 * an empty result, while setters and visits do nothing, so callers need no null check.
 */
#include "physics/Physics2D.h"

#include "core/Log.h"
#include "physics/PhysicsSystem.h"

namespace lh {

namespace {
PhysicsSystem* System() {
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) Log::Error("Physics2D: the physics module is not registered in this world");
    return s;
}
}  // namespace

Vec2 Physics2D::gravity() {
    PhysicsSystem* s = System();
    return s ? s->gravity() : Vec2{};
}

void Physics2D::SetGravity(Vec2 gravity) {
    if (PhysicsSystem* s = System()) s->SetGravity(gravity);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, uint32_t layerMask) {
    PhysicsSystem* s = System();
    return s ? s->OverlapPointAll(point, layerMask) : std::vector<Collider2D*>{};
}

void Physics2D::VisitOverlapPoint(Vec2 point, uint32_t layerMask, PointVisitor visit, void* context) {
    if (PhysicsSystem* s = System()) s->VisitOverlapPoint(point, layerMask, visit, context);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
    // Builds and sorts the whole list to take its front, the collider with the lowest instance id.
    // ForEachOverlapPoint avoids that cost where order does not matter.
    std::vector<Collider2D*> all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    PhysicsSystem* s = System();
    // The default hit has a null collider, so it tests false just like a miss.
    return s ? s->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    if (PhysicsSystem* s = System()) s->IgnoreCollision(a, b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
    PhysicsSystem* s = System();
    return s && s->GetIgnoreCollision(a, b);
}

void Physics2D::SyncTransforms() {
    if (PhysicsSystem* s = System()) s->SyncTransforms();
}

}  // namespace lh
