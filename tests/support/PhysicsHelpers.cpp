/*
 * Sets up small physics scenes and turns the callbacks they cause into checkable records.
 * Recorders attached to objects append each callback, in arrival order, to one list owned by the
 * fixture, and the query methods filter that list by receiver, kind and other object. Recording
 * has to be attached before the steps of interest run, and receivers are matched by name, so
 * objects under test need distinct names.
 */
#include "support/PhysicsHelpers.h"

#include "core/SceneObject.h"

namespace lh::test {

void HitRecorder::Add(const char* kind, Collider2D* other, Collision2D* c) {
    // A recorder without a log drops the hit, and react does not run either.
    if (!log) return;
    PhysicsHit h;
    h.frame = Time::frameCount();
    h.receiver = gameObject()->name();
    h.kind = kind;
    h.other = other && other->gameObject() ? other->gameObject()->name() : "?";
    if (c) h.collision = *c;
    log->push_back(h);
    // react gets a reference into the log, which is valid only until something else is appended.
    if (react) react(log->back());
}

void PhysicsTest::SetUp() {
    EngineFixture::SetUp();
    // One frame lasts one physics step, which lets VisitOf expect exactly one stay per frame.
    frameTime = 0.02f;
}

SceneObject* PhysicsTest::Object(const std::string& name, Vec2 position, SceneObject* parent) {
    SceneObject* o = world().CreateObject(name, parent);
    o->transform()->SetPosition({position.x, position.y, 0});
    return o;
}

Rigidbody2D* PhysicsTest::Body(SceneObject* o, RigidbodyType2D type, float gravityScale) {
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetBodyType(type);
    rb->SetGravityScale(gravityScale);
    return rb;
}

BoxCollider2D* PhysicsTest::Box(SceneObject* o, Vec2 size, bool trigger) {
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
}

CircleCollider2D* PhysicsTest::Circle(SceneObject* o, float radius, bool trigger) {
    auto* circle = o->AddComponent<CircleCollider2D>();
    circle->SetRadius(radius);
    circle->SetIsTrigger(trigger);
    return circle;
}

HitRecorder* PhysicsTest::Record(SceneObject* o) {
    auto* r = o->AddComponent<HitRecorder>();
    r->log = &hits;
    return r;
}

// An empty prefix matches every kind, "T" matches the three trigger kinds and "T+" only enters.
std::vector<PhysicsHit> PhysicsTest::HitsOf(const std::string& receiver, const std::string& prefix) const {
    std::vector<PhysicsHit> out;
    for (auto& h : hits)
        if (h.receiver == receiver && h.kind.compare(0, prefix.size(), prefix) == 0) out.push_back(h);
    return out;
}

int PhysicsTest::Count(const std::string& receiver, const std::string& kind, const std::string& other) const {
    int n = 0;
    for (auto& h : hits)
        if (h.receiver == receiver && h.kind == kind && (other.empty() || h.other == other)) ++n;
    return n;
}

// For an enter in frame 10, stays must come in 11, 12 and so on without gaps. After a stay in 12
// expectStay is 13, so an exit in 13 or 12 is accepted. A visit still under way, with no exit, can
// be well formed too.
Visit PhysicsTest::VisitOf(const std::string& receiver, const std::string& other, char family) const {
    Visit v;
    std::vector<const PhysicsHit*> mine;
    for (auto& h : hits)
        if (h.receiver == receiver && h.other == other && h.kind[0] == family) mine.push_back(&h);
    bool ordered = !mine.empty() && mine.front()->kind[1] == '+';
    int64_t expectStay = -1;
    for (size_t i = 0; i < mine.size(); ++i) {
        const PhysicsHit& h = *mine[i];
        switch (h.kind[1]) {
            case '+':
                ++v.enters;
                v.enterFrame = h.frame;
                expectStay = h.frame + 1;
                ordered = ordered && i == 0;
                break;
            case '=':
                ++v.stays;
                ordered = ordered && h.frame == expectStay;
                ++expectStay;
                break;
            case '-':
                ++v.exits;
                v.exitFrame = h.frame;
                // After the step, or at the end of the frame of the last stay when a
                // collider was destroyed there.
                ordered = ordered && i == mine.size() - 1 && (h.frame == expectStay || h.frame == expectStay - 1);
                break;
        }
    }
    v.wellFormed = ordered && v.enters == 1 && v.exits <= 1;
    return v;
}

}  // namespace lh::test
