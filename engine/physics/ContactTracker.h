// ContactTracker: turns Box2D's contacts into per-collider-pair enter, stay and exit
// callbacks. Internal to the physics module; owned by the PhysicsSystem.
//
// A pair of colliders is one pair however many Box2D contacts it has (chains and split
// polygons have several). A pair lasts while any of its contacts touch; it is announced
// (enter) after the first step in which it touches, reported every step after that
// (stay, also while its bodies sleep) and ends with an exit after the step in which it
// stopped touching. Contacts Box2D drops and re-makes between steps (a body type switch,
// a rebuilt shape) do not end the pair.
//
// Box2D only makes contacts where a dynamic body takes part. Trigger overlaps between a
// kinematic body and static or kinematic shapes are found here instead: each step every
// kinematic body's shapes are tested against the broad-phase, with the same filter.
//
// Exits caused by switching a collider off are queued and delivered at the next
// callback point: after the coming step, or at the end of the frame if that comes first
// (the physics system's end-of-frame hook runs before the world frees destroyed objects,
// so a destroyed collider can still be named in its exits).
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"

namespace lh {

class Behaviour;
class Collider2D;
class Rigidbody2D;
class SceneObject;

class ContactTracker final : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactTracker(b2World& world) : m_World(world) {}

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // The project's layer matrix and the ignored pairs.
    bool PairAllowed(const Collider2D* a, const Collider2D* b) const;
    void SetIgnored(const Collider2D* a, const Collider2D* b, bool ignore);
    bool IsIgnored(const Collider2D* a, const Collider2D* b) const;
    void ForgetIgnores(const Collider2D* c);

    // Finds the trigger overlaps of kinematic bodies that Box2D does not report.
    void TrackKinematicOverlaps(const std::vector<Rigidbody2D*>& bodies);
    // True while overlaps found that way last step still count.
    bool HasManualPairs() const { return m_AnyManual; }
    // Ends every pair of a collider being switched off; exits of announced pairs are
    // queued. Call before its shapes are destroyed.
    void EndPairsOf(Collider2D* c);
    // After a step: queued exits, then enters, stays and exits in the order the pairs
    // began, then exits queued by those callbacks.
    void DeliverStep();
    // Queued exits only.
    void DeliverQueued();

    static Collider2D* ColliderOf(const b2Fixture* f);

private:
    struct Key {
        uint64_t lo = 0, hi = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return static_cast<size_t>(k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + 0x632BE59BD9B4E019ull + (k.lo << 6)));
        }
    };
    struct Pair {
        Key key;
        Collider2D* a = nullptr;  // the one made first
        Collider2D* b = nullptr;
        std::vector<b2Contact*> contacts;  // Box2D contacts touching now
        Vec2 velocityA, velocityB;  // body velocities when the pair first touched
        bool trigger = false, announced = false, manual = false, dead = false;
        bool changed = false;  // in m_Changed
        bool listedDead = false;  // in m_Dead
        bool gone = false;  // out of the index, waiting in m_Pairs to be freed
        uint64_t quietEdit = ~0ull;  // SceneObject::EditCount when neither side had receivers
        uint64_t order = 0;  // when it was made: pairs are visited in this order
    };
    enum class Phase { Enter, Stay, Exit };
    struct StepEvent {
        Phase phase;
        Pair* pair;
    };
    struct QueuedExit {
        Collider2D* a;
        Collider2D* b;
        Ref<Collider2D> refA, refB;
        Ref<SceneObject> bodyObjectA, bodyObjectB;
        bool trigger;
        Vec2 velocityA, velocityB;
    };

    static Key KeyOf(const Collider2D* a, const Collider2D* b);
    Pair* Find(Collider2D* a, Collider2D* b, bool create);
    void NoteChanged(Pair* p);
    void MarkDead(Pair* p);
    void Visit(Pair* p, uint64_t edits);
    void Deliver(const StepEvent& e);
    void DeliverExit(const QueuedExit& e);
    void DeliverSide(Collider2D* self, Collider2D* other, Phase phase, bool trigger,
                     const std::vector<Behaviour*>& receivers, const Pair* pair, Vec2 relativeVelocity);
    const std::vector<Behaviour*>& ReceiversOf(Collider2D* c);
    // The ContactHook bit of a phase's callback.
    static uint8_t HookOf(bool trigger, Phase phase);
    // The contact hooks that the receivers of c override (ContactHook bits).
    uint8_t HooksOf(Collider2D* c);
    // Fills out with the behaviours that hear contacts; hooks (if given) gets the hooks they
    // override.
    static void CollectReceivers(SceneObject* colliderObject, SceneObject* bodyObject, std::vector<Behaviour*>& out,
                                 uint8_t* hooks = nullptr);

    b2World& m_World;
    // Pairs live in blocks of their own, apart from Box2D's contacts (which the step walks
    // every time), and freed ones are used again.
    static constexpr size_t kPairBlock = 256;
    Pair* NewPair();
    void FreePair(Pair* p);
    std::vector<std::unique_ptr<Pair[]>> m_PairBlocks;
    std::vector<Pair*> m_FreePairs;
    // In order of making. Pairs that ended are taken out of the index at the next step and
    // freed in bulk once they make up half of the list, so no step walks every pair.
    std::vector<Pair*> m_Pairs;
    std::vector<Pair*> m_Dead;  // ended since the last step (some may have come back)
    size_t m_GoneCount = 0;  // gone pairs in m_Pairs
    std::unordered_map<Key, Pair*, KeyHash> m_Index;
    std::unordered_set<Key, KeyHash> m_Ignored;
    // Each step visits the pairs whose stays somebody hears and the pairs that began, ended
    // or changed since the last step; the other resting pairs wait until they change or a
    // component comes or goes somewhere, when every pair is looked at.
    std::vector<Pair*> m_Loud;  // in order of making
    std::vector<Pair*> m_Changed;
    std::vector<Pair*> m_Visit;
    std::vector<Pair*> m_ManualPairs;
    uint64_t m_NextOrder = 0;
    uint64_t m_ScannedEdit = ~0ull;  // SceneObject::EditCount at the last look at every pair
    std::vector<StepEvent> m_Events;
    std::vector<QueuedExit> m_Queued;
    bool m_AnyManual = false;
};

}  // namespace lh
