// Helpers for the physics tests: a fixture stepping exactly one physics step per frame,
// builders for bodies and colliders, and a behaviour that records every physics callback.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Time.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/Collision2D.h"
#include "physics/Physics2D.h"
#include "physics/Rigidbody2D.h"
#include "support/Fixture.h"

namespace lh::test {

// One physics callback as a receiver saw it.
struct PhysicsHit {
    int64_t frame = 0;
    std::string receiver;  // name of the object whose behaviour got it
    std::string kind;  // "T+", "T=", "T-" for triggers, "C+", "C=", "C-" for collisions
    std::string other;  // name of the other collider's object
    Collision2D collision;  // collisions only
};

// Appends what it receives to a shared log; `react` runs after each entry (to switch
// things off from inside a callback). Works while disabled, as physics callbacks must.
class HitRecorder final : public Behaviour {
public:
    std::vector<PhysicsHit>* log = nullptr;
    std::function<void(const PhysicsHit&)> react;

    void OnTriggerEnter2D(Collider2D* other) override { Add("T+", other, nullptr); }
    void OnTriggerStay2D(Collider2D* other) override { Add("T=", other, nullptr); }
    void OnTriggerExit2D(Collider2D* other) override { Add("T-", other, nullptr); }
    void OnCollisionEnter2D(Collision2D& c) override { Add("C+", c.collider, &c); }
    void OnCollisionStay2D(Collision2D& c) override { Add("C=", c.collider, &c); }
    void OnCollisionExit2D(Collision2D& c) override { Add("C-", c.collider, &c); }

private:
    void Add(const char* kind, Collider2D* other, Collision2D* c);
};

// Enter, stays and exit of one receiver with one other collider.
struct Visit {
    int enters = 0, stays = 0, exits = 0;
    int64_t enterFrame = -1, exitFrame = -1;
    // Every frame strictly between enter and exit had exactly one stay, and nothing came
    // before the enter or after the exit (which may share the frame of the last stay).
    bool wellFormed = false;
};

class PhysicsTest : public EngineFixture {
protected:
    void SetUp() override;

    // Frames of exactly one physics step (0.02 s).
    void Step(int steps = 1) { RunFrames(steps); }

    SceneObject* Object(const std::string& name, Vec2 position, SceneObject* parent = nullptr);
    Rigidbody2D* Body(SceneObject* o, RigidbodyType2D type = RigidbodyType2D::Dynamic, float gravityScale = 1);
    BoxCollider2D* Box(SceneObject* o, Vec2 size, bool trigger = false);
    CircleCollider2D* Circle(SceneObject* o, float radius, bool trigger = false);
    HitRecorder* Record(SceneObject* o);

    // Hits of one receiver whose kind starts with prefix ("T", "C", or a full kind).
    std::vector<PhysicsHit> HitsOf(const std::string& receiver, const std::string& prefix = "") const;
    Visit VisitOf(const std::string& receiver, const std::string& other, char family) const;
    int Count(const std::string& receiver, const std::string& kind, const std::string& other = "") const;

    std::vector<PhysicsHit> hits;
};

}  // namespace lh::test
