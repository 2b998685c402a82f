#include "physics/ContactTracker.h"

#include <algorithm>
#include <exception>

#include "core/ComponentType.h"
#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/Collider2D.h"
#include "physics/Collision2D.h"
#include "physics/Joint2D.h"
#include "physics/PhysicsMath.h"
#include "physics/Rigidbody2D.h"
#include "scene/ProjectSettings.h"

namespace lh {

using physics::FromB2;

namespace {

Vec2 VelocityOf(const Collider2D* c, b2Body* body) { return body ? FromB2(body->GetLinearVelocity()) : Vec2{}; }

// Changes whenever a component is added to or removed from the object. Components are
// only ever appended, and instance ids are never reused, so the count and the last id
// together tell any change apart.
uint64_t StampOf(const SceneObject* o) {
    const auto& list = o->components();
    uint64_t last = list.empty() ? 0 : list.back()->GetInstanceId();
    return (last * 0x9E3779B97F4A7C15ull) ^ list.size();
}

}  // namespace

Collider2D* ContactTracker::ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

ContactTracker::Key ContactTracker::KeyOf(const Collider2D* a, const Collider2D* b) {
    uint64_t x = a->GetInstanceId(), y = b->GetInstanceId();
    return x < y ? Key{x, y} : Key{y, x};
}

// --- filtering -----------------------------------------------------------------------

bool ContactTracker::PairAllowed(const Collider2D* a, const Collider2D* b) const {
    if (!ProjectSettings::Current().LayersCollide(a->gameObject()->layer(), b->gameObject()->layer())) return false;
    return m_Ignored.empty() || !m_Ignored.count(KeyOf(a, b));
}

bool ContactTracker::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (!a || !b) return true;
    return a != b && PairAllowed(a, b);
}

void ContactTracker::SetIgnored(const Collider2D* a, const Collider2D* b, bool ignore) {
    if (ignore) m_Ignored.insert(KeyOf(a, b));
    else m_Ignored.erase(KeyOf(a, b));
}

bool ContactTracker::IsIgnored(const Collider2D* a, const Collider2D* b) const {
    return m_Ignored.count(KeyOf(a, b)) > 0;
}

void ContactTracker::ForgetIgnores(const Collider2D* c) {
    if (m_Ignored.empty()) return;
    uint64_t id = c->GetInstanceId();
    std::erase_if(m_Ignored, [id](const Key& k) { return k.lo == id || k.hi == id; });
}

// --- pairs ---------------------------------------------------------------------------

ContactTracker::Pair* ContactTracker::Find(Collider2D* a, Collider2D* b, bool create) {
    Key key = KeyOf(a, b);
    auto it = m_Index.find(key);
    Pair* p = it != m_Index.end() ? it->second : nullptr;
    if (p && !p->dead) return p;
    if (!create) return nullptr;
    if (!p) {
        p = NewPair();
        m_Pairs.push_back(p);
        p->order = m_NextOrder++;
        m_Index[key] = p;
    }
    // A fresh pair, or a dead one coming back: no callback refers to it any more.
    if (a->GetInstanceId() > b->GetInstanceId()) std::swap(a, b);
    p->key = key;
    p->a = a;
    p->b = b;
    p->contacts.clear();
    p->velocityA = VelocityOf(a, a->m_Body);
    p->velocityB = VelocityOf(b, b->m_Body);
    p->trigger = a->m_IsTrigger || b->m_IsTrigger;
    p->announced = p->manual = p->dead = false;
    p->quietEdit = ~0ull;
    return p;
}

void ContactTracker::BeginContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    Pair* p = Find(a, b, true);
    if (p->contacts.empty()) NoteChanged(p);
    p->contacts.push_back(contact);
}

void ContactTracker::EndContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    if (Pair* p = Find(a, b, false)) {
        std::erase(p->contacts, contact);
        if (p->contacts.empty()) NoteChanged(p);
    }
}

ContactTracker::Pair* ContactTracker::NewPair() {
    if (m_FreePairs.empty()) {
        m_PairBlocks.push_back(std::make_unique<Pair[]>(kPairBlock));
        Pair* block = m_PairBlocks.back().get();
        for (size_t i = kPairBlock; i-- > 0;) m_FreePairs.push_back(&block[i]);
    }
    Pair* p = m_FreePairs.back();
    m_FreePairs.pop_back();
    return p;
}

void ContactTracker::FreePair(Pair* p) {
    // Keeps its contact list's storage for the next pair made here.
    std::vector<b2Contact*> contacts = std::move(p->contacts);
    contacts.clear();
    *p = Pair{};
    p->contacts = std::move(contacts);
    m_FreePairs.push_back(p);
}

void ContactTracker::NoteChanged(Pair* p) {
    if (p->changed) return;
    p->changed = true;
    m_Changed.push_back(p);
}

void ContactTracker::MarkDead(Pair* p) {
    p->dead = true;
    if (p->listedDead) return;
    p->listedDead = true;
    m_Dead.push_back(p);
}

void ContactTracker::EndPairsOf(Collider2D* c) {
    for (Pair* p : m_Pairs) {
        if (p->dead || (p->a != c && p->b != c)) continue;
        if (p->announced) {
            auto bodyObject = [](Collider2D* x) { return x->m_Rigidbody ? x->m_Rigidbody->gameObject() : nullptr; };
            m_Queued.push_back({p->a, p->b, Ref<Collider2D>(p->a), Ref<Collider2D>(p->b),
                                Ref<SceneObject>(bodyObject(p->a)), Ref<SceneObject>(bodyObject(p->b)), p->trigger,
                                VelocityOf(p->a, p->a->m_Body), VelocityOf(p->b, p->b->m_Body)});
        }
        MarkDead(p);
        p->contacts.clear();
        p->manual = false;
    }
}

void ContactTracker::TrackKinematicOverlaps(const std::vector<Rigidbody2D*>& bodies) {
    for (Pair* p : m_ManualPairs)
        if (!p->dead) {
            p->manual = false;
            NoteChanged(p);
        }
    m_ManualPairs.clear();
    m_AnyManual = false;
    const b2BroadPhase& broadPhase = m_World.GetContactManager().m_broadPhase;
    struct Query {
        ContactTracker* self;
        const b2BroadPhase* broadPhase;
        b2Fixture* fixture;
        int32 child;
        bool QueryCallback(int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            b2Fixture* other = proxy->fixture;
            b2Body* body = fixture->GetBody();
            b2Body* otherBody = other->GetBody();
            // Box2D itself reports every pair with a dynamic body in it.
            if (otherBody == body || otherBody->GetType() == b2_dynamicBody) return true;
            if (!fixture->IsSensor() && !other->IsSensor()) return true;
            Collider2D* a = ColliderOf(fixture);
            Collider2D* b = ColliderOf(other);
            if (!a || !b || !self->PairAllowed(a, b)) return true;
            if (!b2TestOverlap(fixture->GetShape(), child, other->GetShape(), proxy->childIndex, body->GetTransform(),
                               otherBody->GetTransform()))
                return true;
            Pair* p = self->Find(a, b, true);
            if (!p->manual) self->m_ManualPairs.push_back(p);
            p->manual = true;
            self->NoteChanged(p);
            self->m_AnyManual = true;
            return true;
        }
    };
    for (Rigidbody2D* rb : bodies) {
        b2Body* body = rb->m_Body;
        if (!body || body->GetType() != b2_kinematicBody) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                Query q{this, &broadPhase, f, i};
                broadPhase.Query(&q, f->GetAABB(i));
            }
        }
    }
}

// --- delivery ------------------------------------------------------------------------

void ContactTracker::CollectReceivers(SceneObject* colliderObject, SceneObject* bodyObject,
                                      std::vector<Behaviour*>& out, uint8_t* hooks) {
    out.clear();
    uint8_t heard = 0;
    auto collect = [&out, &heard](SceneObject* o) {
        if (!o) return;
        for (auto& c : o->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b) continue;
            // Only types that override a contact hook have anything to hear; a behaviour
            // added from code without a type might, unless it is the engine's own physics.
            const ComponentType* t = b->Type();
            if (t ? t->contactHooks == 0 : dynamic_cast<Collider2D*>(b) || dynamic_cast<Joint2D*>(b)) continue;
            heard |= t ? t->contactHooks : kAllContactHooks;
            out.push_back(b);
        }
    };
    collect(colliderObject);
    if (bodyObject != colliderObject) collect(bodyObject);
    if (hooks) *hooks = heard;
}

const std::vector<Behaviour*>& ContactTracker::ReceiversOf(Collider2D* c) {
    // No component came or went anywhere since the last check. (A live collider's object
    // and body object lose components only through removals, which count as edits.)
    uint64_t edits = SceneObject::EditCount();
    if (c->m_ReceiverEdit == edits) return c->m_Receivers;
    c->m_ReceiverEdit = edits;
    SceneObject* o = c->gameObject();
    SceneObject* bodyObject = c->m_Rigidbody ? c->m_Rigidbody->gameObject() : nullptr;
    uint64_t stamp = StampOf(o) ^ reinterpret_cast<uintptr_t>(bodyObject);
    if (bodyObject && bodyObject != o) stamp ^= StampOf(bodyObject) * 0xC2B2AE3D27D4EB4Full;
    if (stamp != c->m_ReceiverStamp) {
        CollectReceivers(o, bodyObject, c->m_Receivers, &c->m_ReceiverHooks);
        c->m_ReceiverStamp = stamp;
    }
    return c->m_Receivers;
}

uint8_t ContactTracker::HookOf(bool trigger, Phase phase) {
    switch (phase) {
        case Phase::Enter: return trigger ? kTriggerEnterHook : kCollisionEnterHook;
        case Phase::Stay: return trigger ? kTriggerStayHook : kCollisionStayHook;
        case Phase::Exit: break;
    }
    return trigger ? kTriggerExitHook : kCollisionExitHook;
}

uint8_t ContactTracker::HooksOf(Collider2D* c) {
    ReceiversOf(c);
    return c->m_ReceiverHooks;
}

void ContactTracker::DeliverSide(Collider2D* self, Collider2D* other, Phase phase, bool trigger,
                                 const std::vector<Behaviour*>& receivers, const Pair* pair, Vec2 relativeVelocity) {
    if (receivers.empty()) return;
    // Callbacks may add or destroy components; the list is taken first, and a receiver
    // destroyed meanwhile is still in memory until the end of the frame.
    Behaviour* local[8];
    std::vector<Behaviour*> heap;
    Behaviour** list = local;
    size_t n = receivers.size();
    if (n > 8) {
        heap = receivers;
        list = heap.data();
    } else {
        std::copy(receivers.begin(), receivers.end(), local);
    }
    auto live = [](Behaviour* b) { return b->IsAlive() && b->gameObject() && b->gameObject()->activeInHierarchy(); };
    // Receivers whose type does not override this phase's hook are not called.
    const uint8_t hook = HookOf(trigger, phase);
    auto hears = [hook](Behaviour* b) {
        const ComponentType* t = b->Type();
        return !t || (t->contactHooks & hook);
    };
    if (trigger) {
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = list[i];
            if (!hears(b) || !live(b)) continue;
            switch (phase) {
                case Phase::Enter: CallHook("OnTriggerEnter2D", b, [&] { b->OnTriggerEnter2D(other); }); break;
                case Phase::Stay: CallHook("OnTriggerStay2D", b, [&] { b->OnTriggerStay2D(other); }); break;
                case Phase::Exit: CallHook("OnTriggerExit2D", b, [&] { b->OnTriggerExit2D(other); }); break;
            }
        }
        return;
    }
    Collision2D collision;
    collision.collider = other;
    collision.otherCollider = self;
    collision.rigidbody = other->m_Rigidbody;
    collision.otherRigidbody = self->m_Rigidbody;
    collision.gameObject = other->gameObject();
    collision.relativeVelocity = relativeVelocity;
    if (pair) {
        for (b2Contact* contact : pair->contacts) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            // Box2D's normal points from fixture A to fixture B.
            Vec2 normal = FromB2(wm.normal);
            if (ColliderOf(contact->GetFixtureA()) == self) normal = -normal;
            for (int32 i = 0; i < contact->GetManifold()->pointCount; ++i)
                collision.contacts.push_back({FromB2(wm.points[i]), normal, wm.separations[i]});
        }
    }
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!hears(b) || !live(b)) continue;
        switch (phase) {
            case Phase::Enter: CallHook("OnCollisionEnter2D", b, [&] { b->OnCollisionEnter2D(collision); }); break;
            case Phase::Stay: CallHook("OnCollisionStay2D", b, [&] { b->OnCollisionStay2D(collision); }); break;
            case Phase::Exit: CallHook("OnCollisionExit2D", b, [&] { b->OnCollisionExit2D(collision); }); break;
        }
    }
}

void ContactTracker::Deliver(const StepEvent& e) {
    Pair* p = e.pair;
    // An enter or stay still due for a collider switched off by an earlier callback is
    // dropped (its exit is queued instead); exits of pairs that ended are always due.
    if (e.phase != Phase::Exit && p->dead) return;
    if (e.phase == Phase::Enter) p->announced = true;
    Collider2D* a = p->a;
    Collider2D* b = p->b;
    bool keepContacts = e.phase != Phase::Exit;
    Vec2 va, vb;
    if (e.phase == Phase::Enter) {
        va = p->velocityA;
        vb = p->velocityB;
    } else {
        va = VelocityOf(a, a->m_Body);
        vb = VelocityOf(b, b->m_Body);
    }
    const std::vector<Behaviour*>& ra = ReceiversOf(a);
    if (!ra.empty()) DeliverSide(a, b, e.phase, p->trigger, ra, keepContacts ? p : nullptr, vb - va);
    if (e.phase != Phase::Exit && p->dead) return;
    const std::vector<Behaviour*>& rb = ReceiversOf(b);
    if (!rb.empty()) DeliverSide(b, a, e.phase, p->trigger, rb, keepContacts ? p : nullptr, va - vb);
}

void ContactTracker::DeliverExit(const QueuedExit& e) {
    // A destroyed collider is dead here but still in memory: the world frees it after the
    // end-of-frame hooks, and the queue is flushed by then at the latest.
    std::vector<Behaviour*> receivers;
    CollectReceivers(e.a->gameObject(), e.bodyObjectA.Get(), receivers);
    DeliverSide(e.a, e.b, Phase::Exit, e.trigger, receivers, nullptr, e.velocityB - e.velocityA);
    CollectReceivers(e.b->gameObject(), e.bodyObjectB.Get(), receivers);
    DeliverSide(e.b, e.a, Phase::Exit, e.trigger, receivers, nullptr, e.velocityA - e.velocityB);
}

void ContactTracker::DeliverQueued() {
    // Exit callbacks may switch off more colliders; a few rounds settle any sane chain.
    for (int round = 0; round < 16 && !m_Queued.empty(); ++round) {
        std::vector<QueuedExit> batch = std::move(m_Queued);
        m_Queued.clear();
        for (const QueuedExit& e : batch) DeliverExit(e);
    }
}

void ContactTracker::Visit(Pair* p, uint64_t edits) {
    bool present = !p->contacts.empty() || p->manual;
    if (!present) {
        MarkDead(p);
        if (!p->announced) return;
    }
    // Most resting pairs have nobody listening on either side; they only keep state.
    const uint8_t hooks = p->quietEdit == edits ? 0 : HooksOf(p->a) | HooksOf(p->b);
    if (hooks == 0) {
        p->quietEdit = edits;
        p->announced = present;
        return;
    }
    // A stay changes nothing: one that nobody hears is not sent, and a pair whose stays
    // nobody hears is visited again only when it changes (it ends, at the latest).
    const Phase phase = !present ? Phase::Exit : p->announced ? Phase::Stay : Phase::Enter;
    const bool staysHeard = hooks & HookOf(p->trigger, Phase::Stay);
    if (phase != Phase::Stay || staysHeard) m_Events.push_back({phase, p});
    if (present && staysHeard) m_Loud.push_back(p);
}

void ContactTracker::DeliverStep() {
    // Pairs that ended earlier are referenced by nothing any more.
    if (!m_Dead.empty()) {
        auto dead = [](const Pair* p) { return p->dead; };
        std::erase_if(m_Loud, dead);
        std::erase_if(m_Changed, dead);
        std::erase_if(m_ManualPairs, dead);
        for (Pair* p : m_Dead) {
            p->listedDead = false;
            if (!p->dead) continue;  // it touched again meanwhile
            m_Index.erase(p->key);
            p->gone = true;
            ++m_GoneCount;
        }
        m_Dead.clear();
        if (m_GoneCount * 2 > m_Pairs.size()) {
            std::erase_if(m_Pairs, [this](Pair* p) {
                if (!p->gone) return false;
                FreePair(p);
                return true;
            });
            m_GoneCount = 0;
        }
    }
    m_Events.clear();
    const uint64_t edits = SceneObject::EditCount();
    if (edits != m_ScannedEdit) {
        // A component came or went: any pair may have gained or lost its listeners.
        m_ScannedEdit = edits;
        m_Loud.clear();
        for (Pair* p : m_Pairs)
            if (!p->dead) Visit(p, edits);
    } else {
        // The pairs listened to and the changed ones, merged in the order they were made.
        std::sort(m_Changed.begin(), m_Changed.end(), [](const Pair* x, const Pair* y) { return x->order < y->order; });
        m_Visit.clear();
        std::merge(m_Loud.begin(), m_Loud.end(), m_Changed.begin(), m_Changed.end(), std::back_inserter(m_Visit),
                   [](const Pair* x, const Pair* y) { return x->order < y->order; });
        m_Visit.erase(std::unique(m_Visit.begin(), m_Visit.end()), m_Visit.end());
        m_Loud.clear();
        for (Pair* p : m_Visit) Visit(p, edits);
    }
    for (Pair* p : m_Changed) p->changed = false;
    m_Changed.clear();
    DeliverQueued();
    // Callbacks cannot step the world, so pairs are neither made nor freed meanwhile.
    std::vector<StepEvent> events = std::move(m_Events);
    m_Events.clear();
    for (const StepEvent& e : events) Deliver(e);
    m_Events = std::move(events);
    DeliverQueued();
}

}  // namespace lh
