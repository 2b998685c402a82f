// The "hills" scene stepped 3,000 times at 0.02 s, built once through the engine's physics
// layer and once directly on Box2D, in the same run: a chain ground of 821 points, a
// vehicle (a 3 x 1 box on two wheels on sprung wheel joints, the wheels' horizontal speed
// written to 11 before every step), loose boxes (200, 800 and 3,200: one row of 200 along the
// hills, then stacked on it, so the bigger worlds are mostly asleep) and 30 circle triggers
// counting enters. Prints milliseconds per step of both (medians of interleaved rounds),
// their ratio (the median of the rounds' ratios, each round running both back to back, so
// that a load on the machine coming and going weighs on both sides of a ratio alike; the
// goal is <= 1.10 at every size) and the trigger-enter counts, which must
// agree: both worlds are given the same bodies, shapes, masses and joints in the same order,
// so Box2D computes the same steps bit for bit.
//
// Timings mean something only in an optimised build (the release preset).
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

struct Figures {
    double msPerStep = 0;
    int triggerEnters = 0;
    float vehicleX = 0;
};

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

Figures RunRaw(int boxCount) {
    b2World world(b2Vec2(0.0f, -9.81f));
    world.SetContinuousPhysics(false);  // the engine's bodies are discrete unless marked continuous
    EnterCounter counter;
    world.SetContactListener(&counter);
    b2BodyDef groundDef;
    world.CreateBody(&groundDef);  // the engine keeps a shapeless anchor body; same body list

    // Bodies first, shapes after, joints last: the order the engine's sync makes them in.
    auto dynamicBody = [&](lh::Vec2 p) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(p.x, p.y);
        return world.CreateBody(&def);
    };
    b2Body* vehicle = dynamicBody(VehiclePosition());
    b2Body* wheels[2];
    for (int side = 0; side < 2; ++side) wheels[side] = dynamicBody(Lh(vehicle->GetWorldPoint(B2(WheelAnchor(side)))));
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
        fixture(world.CreateBody(&def), chain, 0, kFriction, false);
    }
    b2PolygonShape hull;
    hull.SetAsBox(1.5f, 0.5f, b2Vec2(0, 0), 0);
    fixture(vehicle, hull, 1, kFriction, false);
    for (b2Body* w : wheels) {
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
        counter.triggers.push_back(fixture(world.CreateBody(&def), zone, 0, kFriction, true));
    }
    for (int side = 0; side < 2; ++side) {
        b2WheelJointDef def;
        def.bodyA = vehicle;
        def.bodyB = wheels[side];
        def.localAnchorA = B2(WheelAnchor(side));
        def.localAnchorB = wheels[side]->GetLocalPoint(vehicle->GetWorldPoint(def.localAnchorA));
        def.localAxisA.Set(0, 1);
        def.maxMotorTorque = 10000;
        b2LinearStiffness(def.stiffness, def.damping, 4, 0.7f, vehicle, wheels[side]);
        world.CreateJoint(&def);
    }

    auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s) {
        for (b2Body* w : wheels) w->SetLinearVelocity(b2Vec2(kWheelSpeed, w->GetLinearVelocity().y));
        world.Step(kDt, lh::PhysicsSystem::kVelocityIterations, lh::PhysicsSystem::kPositionIterations);
    }
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count() / kSteps, counter.enters, vehicle->GetPosition().x};
}

// --- through the engine -----------------------------------------------------------------

class TriggerCounter final : public lh::Behaviour {
public:
    int* enters = nullptr;
    void OnTriggerEnter2D(lh::Collider2D*) override { ++*enters; }
};

Figures RunEngine(int boxCount) {
    lh::World::Reset();
    lh::World& world = lh::World::Get();
    lh::PhysicsSystem* physics = world.GetSystem<lh::PhysicsSystem>();
    int enters = 0;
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
    lh::SceneObject* vehicle = object("Vehicle", VehiclePosition());
    body(vehicle);
    vehicle->AddComponent<lh::BoxCollider2D>()->SetSize({3, 1});
    lh::Rigidbody2D* wheels[2];
    for (int side = 0; side < 2; ++side) {
        lh::SceneObject* w = object("Wheel", VehiclePosition() + WheelAnchor(side));
        wheels[side] = body(w);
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
        t->AddComponent<TriggerCounter>()->enters = &enters;
    }
    for (int side = 0; side < 2; ++side) {
        auto* joint = vehicle->AddComponent<lh::WheelJoint2D>();
        joint->SetConnectedBody(wheels[side]);
        joint->SetAnchor(WheelAnchor(side));
        joint->SetSuspensionFrequency(4);
        joint->SetSuspensionDampingRatio(0.7f);
    }
    physics->SyncTransforms();  // makes the Box2D bodies outside the timing, as the raw run does

    auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s) {
        for (lh::Rigidbody2D* w : wheels) w->SetVelocity({kWheelSpeed, w->velocity().y});
        physics->FixedStep(kDt);
    }
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    Figures f{elapsed.count() / kSteps, enters, vehicle->transform()->position().x};
    lh::World::Reset();
    return f;
}

}  // namespace

// bench_physics [BOXES...]: the sizes to run (200, 800 and 3200 unless given).
int main(int argc, char** argv) {
    lh::Log::SetQuiet(true);
    lh::RegisterEngineTypes();
#ifndef NDEBUG
    std::printf("note: an unoptimised build; the timings below do not mean much (use the release preset)\n");
#endif
    // Interleaved rounds, medians of each side, so a busy machine penalises neither side alone.
    constexpr int kRounds = 9;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("hills: %d steps of %.2f s, %d ground points, %d triggers, medians of %d interleaved rounds\n", kSteps,
                kDt, kGroundPoints, kTriggers, kRounds);
    std::printf("  %6s %12s %12s %8s   %s\n", "boxes", "raw ms/step", "ours ms/step", "ratio", "trigger enters");
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (int n = std::atoi(argv[i]); n > 0) sizes.push_back(n);
    if (sizes.empty()) sizes = {200, 800, 3200};
    for (int boxes : sizes) {
        std::vector<double> rawMs, oursMs, ratios;
        Figures raw, ours;
        bool agree = true;
        for (int r = 0; r < kRounds; ++r) {
            Figures a = (r % 2 == 0) ? RunRaw(boxes) : RunEngine(boxes);
            Figures b = (r % 2 == 0) ? RunEngine(boxes) : RunRaw(boxes);
            if (r % 2 != 0) std::swap(a, b);
            if (r > 0) agree = agree && a.triggerEnters == raw.triggerEnters && b.triggerEnters == ours.triggerEnters;
            raw = a;
            ours = b;
            rawMs.push_back(a.msPerStep);
            oursMs.push_back(b.msPerStep);
            ratios.push_back(b.msPerStep / a.msPerStep);
        }
        double rawMedian = median(rawMs), oursMedian = median(oursMs);
        std::printf("  %6d %12.4f %12.4f %8.3f   %d / %d (%s%s)   (goal ratio <= 1.10)\n", boxes, rawMedian, oursMedian,
                    median(ratios), raw.triggerEnters, ours.triggerEnters,
                    raw.triggerEnters == ours.triggerEnters ? "agree" : "DIFFER", agree ? "" : "; rounds differ");
    }
    return 0;
}
