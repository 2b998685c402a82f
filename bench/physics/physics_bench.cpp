// The "hills" scene stepped 3,000 times at 0.02 s, built once through the engine's physics
// layer and once directly on Box2D, in the same run: a chain ground of 821 points, a
// vehicle (a 3 x 1 box on two wheels on sprung wheel joints, the wheels' horizontal speed
// written to 11 before every step), loose boxes (200, 800 and 3,200: one row of 200 along the
// hills, then stacked on it; in the biggest world the towers settle and the vehicle pushes
// through them, so a fifth to a third of the boxes are awake at a time) and 30 circle
// triggers counting enters.
//
// A round makes both worlds (which one first alternates by round, as the first one made takes
// the memory the last round left free) and steps them in turns of 50 steps, the side that goes first
// alternating, each turn timed on its own in processor time of the thread: a load on the
// machine coming and going weighs on both sides alike, at every stage of the drive, and time
// the thread spends descheduled counts for neither. Prints milliseconds per step of both
// (medians of the rounds), their ratio (the median of the rounds' ratios, with the lowest and
// highest beside it; the goal is <= 1.10 at every size) and the trigger-enter counts, which
// must agree: both worlds are given the same bodies, shapes, masses and joints in the same
// order, so Box2D computes the same steps bit for bit (the vehicles' final positions are
// compared too).
//
// Timings mean something only in an optimised build (the release preset).
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "app/EngineTypes.h"
#include "core/Log.h"
#include "core/World.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/EdgeCollider2D.h"
#include "physics/PhysicsSystem.h"
#include "physics/Rigidbody2D.h"
#include "physics/WheelJoint2D.h"

namespace {

constexpr int kSteps = 3000;
constexpr float kDt = 0.02f;
constexpr int kGroundPoints = 821;
constexpr int kRow = 200;  // boxes along the hills; more are stacked on them
constexpr int kTriggers = 30;
constexpr float kWheelSpeed = 11;
constexpr float kFriction = 0.4f;  // the colliders' default, given to the raw shapes too
constexpr float kWheelOffsetX = 1.2f, kWheelDrop = 0.6f;

float GroundY(float x) { return 2 * std::sin(x / 7) + std::sin(x / 3); }
b2Vec2 B2(lh::Vec2 v) { return {v.x, v.y}; }
lh::Vec2 Lh(b2Vec2 v) { return {v.x, v.y}; }

// Ground points from right to left: a chain is solid on the right of its direction.
std::vector<lh::Vec2> GroundPoints() {
    std::vector<lh::Vec2> points;
    for (int i = kGroundPoints - 1; i >= 0; --i) points.push_back({float(i), GroundY(float(i))});
    return points;
}

lh::Vec2 VehiclePosition() { return {5, GroundY(5) + 2}; }
lh::Vec2 WheelAnchor(int side) { return {side == 0 ? -kWheelOffsetX : kWheelOffsetX, -kWheelDrop}; }

// A box rests where its footprint's highest ground point carries it.
lh::Vec2 BoxPosition(int i) {
    float x = 10 + 4.0f * static_cast<float>(i % kRow);
    float top = std::max({GroundY(x - 0.25f), GroundY(x), GroundY(x + 0.25f)});
    return {x, top + 0.25f + 0.5f * static_cast<float>(i / kRow)};
}

lh::Vec2 TriggerPosition(int k) {
    float x = 20 + 25.0f * k;
    return {x, GroundY(x) + 1};
}

// --- raw Box2D ------------------------------------------------------------------------

class EnterCounter final : public b2ContactListener {
public:
    std::vector<b2Fixture*> triggers;
    int enters = 0;
    void BeginContact(b2Contact* c) override {
        for (b2Fixture* t : triggers)
            if (c->GetFixtureA() == t || c->GetFixtureB() == t) {
                ++enters;
                return;
            }
    }
};

class RawHills {
public:
    explicit RawHills(int boxCount) : m_Owned(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))), m_World(*m_Owned) {
        m_World.SetContinuousPhysics(false);  // the engine's bodies are discrete unless marked continuous
        m_World.SetContactListener(&m_Counter);
        b2BodyDef groundDef;
        m_World.CreateBody(&groundDef);  // the engine keeps a shapeless anchor body; same body list

        // Bodies first, shapes after, joints last: the order the engine's sync makes them in.
        auto dynamicBody = [&](lh::Vec2 p) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(p.x, p.y);
            return m_World.CreateBody(&def);
        };
        m_Vehicle = dynamicBody(VehiclePosition());
        for (int side = 0; side < 2; ++side)
            m_Wheels[side] = dynamicBody(Lh(m_Vehicle->GetWorldPoint(B2(WheelAnchor(side)))));
        std::vector<b2Body*> boxes;
        for (int i = 0; i < boxCount; ++i) boxes.push_back(dynamicBody(BoxPosition(i)));

        auto fixture = [](b2Body* body, const b2Shape& shape, float density, float friction, bool sensor) {
            b2FixtureDef def;
            def.shape = &shape;
            def.density = density;
            def.friction = friction;
            def.isSensor = sensor;
            return body->CreateFixture(&def);
        };
        {
            std::vector<b2Vec2> v;
            for (lh::Vec2 p : GroundPoints()) v.push_back(B2(p));
            b2ChainShape chain;
            chain.CreateChain(v.data(), int32(v.size()), v[0] + (v[0] - v[1]), v.back() + (v.back() - v[v.size() - 2]));
            b2BodyDef def;
            fixture(m_World.CreateBody(&def), chain, 0, kFriction, false);
        }
        b2PolygonShape hull;
        hull.SetAsBox(1.5f, 0.5f, b2Vec2(0, 0), 0);
        fixture(m_Vehicle, hull, 1, kFriction, false);
        for (b2Body* w : m_Wheels) {
            b2CircleShape tyre;
            tyre.m_radius = 0.5f;
            fixture(w, tyre, 1, 0.9f, false);
        }
        for (b2Body* b : boxes) {
            b2PolygonShape crate;
            crate.SetAsBox(0.25f, 0.25f, b2Vec2(0, 0), 0);
            fixture(b, crate, 0.5f, kFriction, false);
        }
        for (int k = 0; k < kTriggers; ++k) {
            b2BodyDef def;
            lh::Vec2 p = TriggerPosition(k);
            def.position.Set(p.x, p.y);
            b2CircleShape zone;
            zone.m_radius = 0.5f;
            m_Counter.triggers.push_back(fixture(m_World.CreateBody(&def), zone, 0, kFriction, true));
        }
        for (int side = 0; side < 2; ++side) {
            b2WheelJointDef def;
            def.bodyA = m_Vehicle;
            def.bodyB = m_Wheels[side];
            def.localAnchorA = B2(WheelAnchor(side));
            def.localAnchorB = m_Wheels[side]->GetLocalPoint(m_Vehicle->GetWorldPoint(def.localAnchorA));
            def.localAxisA.Set(0, 1);
            def.maxMotorTorque = 10000;
            b2LinearStiffness(def.stiffness, def.damping, 4, 0.7f, m_Vehicle, m_Wheels[side]);
            m_World.CreateJoint(&def);
        }
    }

    void Step() {
        for (b2Body* w : m_Wheels) w->SetLinearVelocity(b2Vec2(kWheelSpeed, w->GetLinearVelocity().y));
        m_World.Step(kDt, lh::PhysicsSystem::kVelocityIterations, lh::PhysicsSystem::kPositionIterations);
    }
    int enters() const { return m_Counter.enters; }
    b2Vec2 vehiclePosition() const { return m_Vehicle->GetPosition(); }

private:
    // On the heap, as the engine keeps its world (a world holds its step's scratch memory).
    std::unique_ptr<b2World> m_Owned;
    b2World& m_World;
    EnterCounter m_Counter;
    b2Body* m_Vehicle = nullptr;
    b2Body* m_Wheels[2] = {};
};

// --- through the engine -----------------------------------------------------------------

class TriggerCounter final : public lh::Behaviour {
public:
    int* enters = nullptr;
    void OnTriggerEnter2D(lh::Collider2D*) override { ++*enters; }
};

// The engine's world is the one current World; it is made anew for each round.
class EngineHills {
public:
    explicit EngineHills(int boxCount) {
        lh::World::Reset();
        lh::World& world = lh::World::Get();
        m_Physics = world.GetSystem<lh::PhysicsSystem>();
        auto object = [&](const char* name, lh::Vec2 p) {
            lh::SceneObject* o = world.CreateObject(name);
            o->transform()->SetPosition({p.x, p.y, 0});
            return o;
        };
        auto body = [](lh::SceneObject* o) {
            auto* rb = o->AddComponent<lh::Rigidbody2D>();
            rb->SetAngularDrag(0);  // Box2D's default, as in the raw world
            return rb;
        };
        object("Ground", {0, 0})->AddComponent<lh::EdgeCollider2D>()->SetPoints(GroundPoints());
        m_Vehicle = object("Vehicle", VehiclePosition());
        body(m_Vehicle);
        m_Vehicle->AddComponent<lh::BoxCollider2D>()->SetSize({3, 1});
        for (int side = 0; side < 2; ++side) {
            lh::SceneObject* w = object("Wheel", VehiclePosition() + WheelAnchor(side));
            m_Wheels[side] = body(w);
            auto* tyre = w->AddComponent<lh::CircleCollider2D>();
            tyre->SetRadius(0.5f);
            tyre->SetFriction(0.9f);
        }
        for (int i = 0; i < boxCount; ++i) {
            lh::SceneObject* b = object("Box", BoxPosition(i));
            body(b);
            auto* crate = b->AddComponent<lh::BoxCollider2D>();
            crate->SetSize({0.5f, 0.5f});
            crate->SetDensity(0.5f);
        }
        for (int k = 0; k < kTriggers; ++k) {
            lh::SceneObject* t = object("Trigger", TriggerPosition(k));
            auto* zone = t->AddComponent<lh::CircleCollider2D>();
            zone->SetRadius(0.5f);
            zone->SetIsTrigger(true);
            t->AddComponent<TriggerCounter>()->enters = &m_Enters;
        }
        for (int side = 0; side < 2; ++side) {
            auto* joint = m_Vehicle->AddComponent<lh::WheelJoint2D>();
            joint->SetConnectedBody(m_Wheels[side]);
            joint->SetAnchor(WheelAnchor(side));
            joint->SetSuspensionFrequency(4);
            joint->SetSuspensionDampingRatio(0.7f);
        }
        m_Physics->SyncTransforms();  // makes the Box2D bodies outside the timing, as the raw world is made
    }
    ~EngineHills() { lh::World::Reset(); }

    void Step() {
        for (lh::Rigidbody2D* w : m_Wheels) w->SetVelocity({kWheelSpeed, w->velocity().y});
        m_Physics->FixedStep(kDt);
    }
    int enters() const { return m_Enters; }
    lh::Vec2 vehiclePosition() const { return m_Vehicle->transform()->position().xy(); }

private:
    lh::PhysicsSystem* m_Physics = nullptr;
    lh::SceneObject* m_Vehicle = nullptr;
    lh::Rigidbody2D* m_Wheels[2] = {};
    int m_Enters = 0;
};

struct Round {
    double rawMs = 0, oursMs = 0;  // per step
    int rawEnters = 0, oursEnters = 0;
    bool samePose = false;  // the vehicles ended at the same place, to the bit
};

// The processor time of this thread, in milliseconds: time the scheduler gives to other
// programs on a shared machine is not counted against either side.
double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

// Both worlds are made first, then stepped in turns of kBlock steps (who goes first
// alternates), each turn timed on its own: both sides meet the same load on the machine
// at every stage of the drive, from the settling towers to the quiet end.
// Which world is made first alternates by round too: the first one made takes the memory
// the last round's worlds left free, the second what is left.
Round RunRound(int boxCount, bool rawFirst) {
    constexpr int kBlock = 50;
    std::optional<RawHills> rawWorld;
    std::optional<EngineHills> oursWorld;
    if (rawFirst) rawWorld.emplace(boxCount);
    oursWorld.emplace(boxCount);
    if (!rawFirst) rawWorld.emplace(boxCount);
    RawHills& raw = *rawWorld;
    EngineHills& ours = *oursWorld;
    double rawTime = 0, oursTime = 0;
    for (int done = 0, turn = 0; done < kSteps; done += kBlock, ++turn) {
        int n = std::min(kBlock, kSteps - done);
        for (int side = 0; side < 2; ++side) {
            bool rawTurn = (side == 0) == (turn % 2 == 0);
            double start = ThreadMs();
            for (int s = 0; s < n; ++s) rawTurn ? raw.Step() : ours.Step();
            (rawTurn ? rawTime : oursTime) += ThreadMs() - start;
        }
    }
    b2Vec2 rp = raw.vehiclePosition();
    lh::Vec2 op = ours.vehiclePosition();
    return {rawTime / kSteps, oursTime / kSteps, raw.enters(), ours.enters(), rp.x == op.x && rp.y == op.y};
}

}  // namespace

// bench_physics [BOXES...]: the sizes to run (200, 800 and 3200 unless given).
int main(int argc, char** argv) {
    lh::Log::SetQuiet(true);
    lh::RegisterEngineTypes();
#ifndef NDEBUG
    std::printf("note: an unoptimised build; the timings below do not mean much (use the release preset)\n");
#endif
    constexpr int kRounds = 6;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    std::printf(
        "hills: %d steps of %.2f s, %d ground points, %d triggers, medians of %d rounds (both worlds in turns)\n",
        kSteps, kDt, kGroundPoints, kTriggers, kRounds);
    std::printf("  %6s %12s %12s %8s %15s   %s\n", "boxes", "raw ms/step", "ours ms/step", "ratio", "rounds' ratios",
                "trigger enters");
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (int n = std::atoi(argv[i]); n > 0) sizes.push_back(n);
    if (sizes.empty()) sizes = {200, 800, 3200};
    for (int boxes : sizes) {
        std::vector<double> rawMs, oursMs, ratios;
        Round first{};
        bool agree = true;
        for (int r = 0; r < kRounds; ++r) {
            Round round = RunRound(boxes, r % 2 == 0);
            if (r == 0) first = round;
            agree =
                agree && round.samePose && round.rawEnters == first.rawEnters && round.oursEnters == first.oursEnters;
            rawMs.push_back(round.rawMs);
            oursMs.push_back(round.oursMs);
            ratios.push_back(round.oursMs / round.rawMs);
        }
        auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("  %6d %12.4f %12.4f %8.3f    %5.3f..%5.3f   %d / %d (%s%s)   (goal ratio <= 1.10)\n", boxes,
                    median(rawMs), median(oursMs), median(ratios), *lo, *hi, first.rawEnters, first.oursEnters,
                    first.rawEnters == first.oursEnters ? "agree" : "DIFFER",
                    agree ? "" : "; a round's enters or final poses differ");
        std::fflush(stdout);
    }
    return 0;
}
