// Hook order, activation, destroy timing and Ref liveness of the object model.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Time.h"
#include "core/World.h"
#include "scene/Registry.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// Drives the object model through creation, frames and destruction and compares the hooks that ran
// with an expected order. Recording components append "label.Hook" strings to this one global
// list; a test typically empties it with Take after its set-up, runs frames or changes an object,
// then takes the list again to see just what that step caused. Because the list outlives a test,
// the fixture clears it at the start of each. Later tests check poses, look-ups and persistence
// directly, mostly without the trace.
std::vector<std::string> g_Trace;

// Records every hook with its object's name.
class Recorder : public Behaviour {
public:
    std::string label;
    // Falls back to the object's name because Awake and OnEnable run inside AddComponent, before
    // the caller has had a chance to set label.
    std::string Label() const { return label.empty() ? name() : label; }
    void Awake() override { g_Trace.push_back(Label() + ".Awake"); }
    void OnEnable() override { g_Trace.push_back(Label() + ".OnEnable"); }
    void Start() override { g_Trace.push_back(Label() + ".Start"); }
    void Update() override { g_Trace.push_back(Label() + ".Update"); }
    void FixedUpdate() override { g_Trace.push_back(Label() + ".FixedUpdate"); }
    void LateUpdate() override { g_Trace.push_back(Label() + ".LateUpdate"); }
    void OnDisable() override { g_Trace.push_back(Label() + ".OnDisable"); }
    void OnDestroy() override { g_Trace.push_back(Label() + ".OnDestroy"); }
};

// Makes another object from its creation handler.
class Spawner : public Behaviour {
public:
    Ref<SceneObject> spawned;
    void Awake() override {
        g_Trace.push_back("Spawner.Awake");
        // This creation nests inside the outer one: the new Recorder's Awake and OnEnable finish
        // before this Awake returns, while its Start waits for the next frame.
        SceneObject* o = World::Get().CreateObject("Spawned");
        o->AddComponent<Recorder>();
        spawned = o;
    }
    void Start() override { g_Trace.push_back("Spawner.Start"); }
};

class LifecycleTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_Trace.clear();
        Registry::Register<Recorder>("Recorder").Base<Behaviour>().Field("label", &Recorder::label);
    }
    // Object and label get the same text, so the trace reads alike before and after label is set.
    // Under an active parent or none, Awake and OnEnable entries are left behind, which tests drop
    // with Take.
    Recorder* Make(const std::string& label, SceneObject* parent = nullptr) {
        SceneObject* o = world().CreateObject(label, parent);
        auto* r = o->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
    std::vector<std::string> Take() {
        auto t = g_Trace;
        g_Trace.clear();
        return t;
    }
};

TEST_F(LifecycleTest, CreationRunsAwakeAndOnEnableBeforeReturning) {
    SceneObject* o = world().CreateObject("A");
    o->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
}

TEST_F(LifecycleTest, FirstFrameOrderIsStartThenFixedThenUpdateThenLate) {
    Make("A");
    Make("B");
    Take();
    frameTime = 0.02f;  // exactly one fixed step per frame
    RunFrames(1);
    // Each phase runs over both objects before the next begins, so B.Start comes ahead of
    // A.FixedUpdate rather than A going through its whole frame first.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                                        "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsAfterEveryCreationHandlerIncludingObjectsTheyMade) {
    SceneObject* o = world().CreateObject("S");
    o->AddComponent<Spawner>();
    auto trace = Take();
    EXPECT_EQ(trace, (std::vector<std::string>{"Spawner.Awake", "Spawned.Awake", "Spawned.OnEnable"}));
    RunFrames(1);
    auto first = Take();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], "Spawner.Start");
    EXPECT_EQ(first[1], "Spawned.Start");
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsBeforeItsOwnFirstUpdate) {
    class MakeOnUpdate : public Behaviour {
    public:
        int frames = 0;
        void Update() override {
            // Only the first Update creates the object. Its Awake and OnEnable fall in that frame
            // and are dropped by the Take after it; Late.Start must then lead the second frame's
            // trace.
            if (frames++ == 0) {
                auto* r = World::Get().CreateObject("Late")->AddComponent<Recorder>();
                r->label = "Late";
            }
        }
    };
    world().CreateObject("M")->AddComponent<MakeOnUpdate>();
    RunFrames(1);
    Take();
    RunFrames(1);
    auto t = Take();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), "Late.Start");
    EXPECT_NE(std::find(t.begin(), t.end(), "Late.Update"), t.end());
}

TEST_F(LifecycleTest, InactiveObjectRunsCreationHooksWhenFirstActivated) {
    SceneObject* o = world().CreateObject("A");
    o->SetActive(false);
    // Added while the object is inactive, so AddComponent runs no hook; Awake is owed until the
    // first activation. The second activation gives OnEnable alone.
    auto* r = o->AddComponent<Recorder>();
    r->label = "A";
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    o->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.OnDisable"}));
    o->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtree) {
    Recorder* parent = Make("P");
    Make("C", parent->gameObject());
    Take();
    parent->gameObject()->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
    RunFrames(1);
    EXPECT_TRUE(Take().empty()) << "inactive objects get no Start or Update";
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdatesButObjectStaysActive) {
    Recorder* r = Make("A");
    RunFrames(1);
    Take();
    r->SetEnabled(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.OnDisable"}));
    RunFrames(2);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    RunFrames(1);
    auto t = Take();
    // SetEnabled runs OnEnable at once, ahead of the frame, so it leads the trace. Start already
    // ran in the first frame and is not repeated.
    EXPECT_EQ(t.front(), "A.OnEnable");
    EXPECT_EQ(std::count(t.begin(), t.end(), "A.Start"), 0) << "Start runs once only";
}

TEST_F(LifecycleTest, DeferredDestroyKeepsObjectAliveUntilEndOfFrame) {
    Recorder* parent = Make("P");
    Recorder* child = Make("C", parent->gameObject());
    Ref<SceneObject> p(parent->gameObject()), c(child->gameObject());
    world().Destroy(parent->gameObject());
    EXPECT_TRUE(p) << "alive until the end of the frame";
    EXPECT_EQ(parent->gameObject()->childCount(), 1u) << "and still counts its children";
    Take();
    // The end of this frame carries out the destroy. The child goes too, though only the parent
    // was named, and the raw Recorder pointers must not be used from here on.
    RunFrames(1);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    auto t = Take();
    EXPECT_NE(std::find(t.begin(), t.end(), "P.OnDestroy"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "C.OnDestroy"), t.end());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    Recorder* r = Make("A");
    Ref<SceneObject> ref(r->gameObject());
    world().Destroy(r->gameObject(), 0.5f);
    // Scaled time adds up to 0.4, then 0 for the second spent at scale 0, then 0.2: 0.6 in all,
    // past the 0.5 delay. Were unscaled time counted, 1.4 would have passed by the middle check
    // and the object would be gone.
    RunSeconds(0.4);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    RunSeconds(1.0);
    EXPECT_TRUE(ref) << "time scale 0 holds a delayed destroy";
    Time::SetTimeScale(1);
    RunSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateKillsRefsAtOnceAndRunsHooks) {
    Recorder* r = Make("A");
    Ref<Recorder> ref(r);
    Take();
    // Hooks, look-up by name and references all settle before this returns; r points to a dead
    // component afterwards, so the checks go through ref.
    world().DestroyImmediate(r->gameObject());
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(world().Find("A"), nullptr);
    RunFrames(1);  // graves are freed at the end of the frame without touching the dead
}

TEST_F(LifecycleTest, DestroyingAComponentAloneLeavesTheObject) {
    Recorder* r = Make("A");
    Ref<SceneObject> o(r->gameObject());
    Ref<Recorder> ref(r);
    world().Destroy(r);
    RunFrames(1);
    EXPECT_TRUE(o);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, SetParentKeepsTheWorldPose) {
    SceneObject* a = world().CreateObject("A");
    a->transform()->SetLocalPosition({10, 5, 0});
    a->transform()->SetLocalRotation(90);
    a->transform()->SetLocalScale({2, 2, 1});
    SceneObject* b = world().CreateObject("B");
    b->transform()->SetPosition({12, 5, 0});
    b->transform()->SetRotation(30);
    b->transform()->SetParent(a->transform());
    EXPECT_NEAR(b->transform()->position().x, 12, 1e-4);
    EXPECT_NEAR(b->transform()->position().y, 5, 1e-4);
    EXPECT_NEAR(b->transform()->rotation(), 30, 1e-4);
    EXPECT_NEAR(b->transform()->localPosition().x, 0, 1e-4);
    EXPECT_NEAR(b->transform()->localPosition().y, -1, 1e-4);  // (2, 0) rotated by -90 and halved
    // Moving the parent carries the child.
    a->transform()->SetPosition({0, 0, 0});
    // The local position is still (0, -1): doubled by A's scale to (0, -2) and turned by its 90
    // degrees it gives (2, 0), now measured from the origin.
    EXPECT_NEAR(b->transform()->position().x, 2, 1e-4);
    EXPECT_NEAR(b->transform()->position().y, 0, 1e-4);
    // A parent inside the object's own subtree is refused.
    a->transform()->SetParent(b->transform());
    // Accepting it would make a loop, with A below B and B below A, so both links must stay as
    // they were.
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

TEST_F(LifecycleTest, NonFiniteTransformValuesAreRefused) {
    SceneObject* a = world().CreateObject("A");
    a->transform()->SetLocalPosition({1, 2, 0});
    // One bad component refuses the whole vector: y stays 2, although the 0 passed for it is
    // finite.
    a->transform()->SetLocalPosition({NAN, 0, 0});
    a->transform()->SetLocalRotation(INFINITY);
    EXPECT_EQ(a->transform()->localPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(a->transform()->localRotation(), 0);
    EXPECT_TRUE(LoggedContaining("non-finite"));
}

TEST_F(LifecycleTest, SettingPositionAndRotationTogetherEqualsSettingThemInTurn) {
    // Under a turned, scaled, moved parent (and at the root), with values refused on one side.
    struct Case {
        Vec3 position;
        float degrees;
    };
    const Case cases[] = {{{3.25f, -1.5f, 2}, 37.5f}, {{-0.1f, 7, 0}, -190}, {{NAN, 1, 0}, 12}, {{1, 2, 3}, INFINITY}};
    for (bool nested : {false, true}) {
        SceneObject* parent = world().CreateObject("Parent");
        parent->transform()->SetLocalPosition({1.5f, -2, 0.5f});
        parent->transform()->SetLocalRotation(33.3f);
        parent->transform()->SetLocalScale({2, 0.5f, 1});
        SceneObject* one = world().CreateObject("One", nested ? parent : nullptr);
        SceneObject* two = world().CreateObject("Two", nested ? parent : nullptr);
        for (const Case& c : cases) {
            // Both objects keep their pose from one case to the next, so a refused half is
            // compared at the value an earlier case left: NAN with 12 turns both to 12 and leaves
            // them at the position of the -190 case.
            one->transform()->SetPosition(c.position);
            one->transform()->SetRotation(c.degrees);
            uint64_t before = two->transform()->WorldVersion();
            two->transform()->SetPositionAndRotation(c.position, c.degrees);
            EXPECT_EQ(two->transform()->localPosition(), one->transform()->localPosition()) << nested;
            EXPECT_EQ(two->transform()->localRotation(), one->transform()->localRotation()) << nested;
            EXPECT_EQ(two->transform()->WorldVersion(), before + 1) << "one change, not two";
        }
        // Checked at the root only: there the world pose is the local one, while under a turned
        // and scaled parent the way to world values and back can round and count as a change.
        if (!nested) {
            uint64_t still = two->transform()->WorldVersion();
            two->transform()->SetPositionAndRotation(two->transform()->position(), two->transform()->rotation());
            EXPECT_EQ(two->transform()->WorldVersion(), still) << "the same pose again is no change";
        }
    }
    EXPECT_TRUE(LoggedContaining("non-finite"));
}

TEST_F(LifecycleTest, LookupsByNamePathTagAndType) {
    SceneObject* root = world().CreateObject("Truck");
    SceneObject* wheels = world().CreateObject("Wheels", root);
    // A non-ASCII name, so the look-ups by bare name, by full path and by path below root are
    // tried on more than plain letters.
    SceneObject* front = world().CreateObject("轮胎_R", wheels);
    front->SetTag("Wheel");
    front->AddComponent<Recorder>();
    EXPECT_EQ(world().Find("轮胎_R"), front);
    EXPECT_EQ(world().Find("Truck/Wheels/轮胎_R"), front);
    EXPECT_EQ(root->Find("Wheels/轮胎_R"), front);
    EXPECT_EQ(world().FindWithTag("Wheel"), front);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), front->GetComponent<Recorder>());
    EXPECT_EQ(world().FindObjectsOfType<Recorder>().size(), 1u);
    front->SetActive(false);
    EXPECT_EQ(world().Find("轮胎_R"), nullptr) << "look-ups find active objects only";
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    class Thrower : public Behaviour {
    public:
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Made before After, so After.Update appears in the trace only if the loop carried on past the
    // exception.
    world().CreateObject("T")->AddComponent<Thrower>();
    Make("After");
    RunFrames(1);
    EXPECT_TRUE(LoggedContaining("boom"));
    auto t = Take();
    EXPECT_NE(std::find(t.begin(), t.end(), "After.Update"), t.end());
}

TEST_F(LifecycleTest, OnlyRootObjectsBecomePersistent) {
    SceneObject* root = world().CreateObject("App");
    SceneObject* child = world().CreateObject("Child", root);
    // Has no effect because the child has a parent; marking the root below then carries the child
    // over with it.
    world().MarkPersistent(child);
    EXPECT_NE(child->scene(), &world().PersistentScene());
    world().MarkPersistent(root);
    EXPECT_EQ(root->scene(), &world().PersistentScene());
    EXPECT_EQ(child->scene(), &world().PersistentScene());
}

// Transforms share blocks of slots: made and destroyed in turns, over more than a block,
// every live one keeps its own slot and pose.
TEST_F(LifecycleTest, TransformsMadeAndDestroyedInTurnsKeepTheirOwnPoses) {
    std::vector<SceneObject*> live;
    std::set<const Transform*> seen;
    for (int i = 0; i < 1500; ++i) {
        SceneObject* o = world().CreateObject("T" + std::to_string(i));
        o->transform()->SetLocalPosition({float(i), float(-i), 0});
        live.push_back(o);
        if (i % 3 == 2) {  // every third round, one made earlier goes
            // Taking the middle one frees slots among older transforms, not just the newest: at i
            // = 2 the list holds T0, T1 and T2, and index 1 removes T1.
            SceneObject* gone = live[live.size() / 2];
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(live.size() / 2));
            world().DestroyImmediate(gone);
        }
    }
    for (SceneObject* o : live) {
        EXPECT_TRUE(seen.insert(o->transform()).second) << o->name() << " shares its transform's slot";
        // After the erasures a place in the list no longer equals i, so the number is read back
        // from the name: T12 gives 12 and the pose (12, -12, 0).
        int i = std::stoi(o->name().substr(1));
        EXPECT_EQ(o->transform()->localPosition(), Vec3(float(i), float(-i), 0)) << o->name();
    }
    // 1500 made, less one in every third round, 500 in all, leaves 1000.
    EXPECT_EQ(live.size(), 1000u);
}

}  // namespace
}  // namespace lh::test
