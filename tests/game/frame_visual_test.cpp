// Relays, the shared visual behaviours, the console, templates and bundles of the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/ApplyCustomShader.h"
#include "game/frame/CachedComponent.h"
#include "game/frame/CameraFollow.h"
#include "game/frame/CloudMove.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/Detection.h"
#include "game/frame/DragObject.h"
#include "game/frame/MgrBundle.h"
#include "game/frame/MgrPrefab.h"
#include "game/frame/SpriteAnimation.h"
#include "game/frame/TestConsole.h"
#include "game/frame/VisibleEvent.h"
#include "gui/UISprite.h"
#include "io/Bundles.h"
#include "io/Device.h"
#include "io/ResourceStore.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/Renderer.h"
#include "render/SpriteRenderer.h"
#include "scene/Registry.h"
#include "scene/Template.h"
#include "support/GameFixture.h"

namespace lh::test {
namespace {

using namespace lh::game;

// Exercises the frame's smaller shared parts without a screen: event relays, the component cache,
// sprite and camera behaviours, the console and the prefab manager. A test builds objects in the
// world, then either calls a behaviour's hook itself or runs frames, and reads the outcome from
// fields, transforms or callbacks. Many checks concern lifetimes: subscribers that die during a
// call, components removed behind a cache, and objects destroyed at once or after a delay.
class RelayTest : public GameFixture {};

TEST_F(RelayTest, OneRelayPerObjectCallsSubscribersInOrderAndSkipsTheDead) {
    SceneObject* wheel = world().CreateObject("轮胎_R");
    Collider2DEvent* a = Collider2DEvent::Get(wheel);
    // The second Get must find the relay that the first one added; two relays on one object would
    // split the subscribers between them.
    Collider2DEvent* b = Collider2DEvent::Get(wheel);
    ASSERT_EQ(a, b);
    SceneObject* first = world().CreateObject("First");
    SceneObject* second = world().CreateObject("Second");
    std::vector<std::string> calls;
    // The transform names the subscriber's owner, and the entry counts as dead once that is
    // destroyed. The third entry below has no owner and so cannot die this way.
    a->Event_TriggerEnter2D.Add(first->transform(),
                                [&](SceneObject* go, Collider2D*) { calls.push_back("first:" + go->name()); });
    a->Event_TriggerEnter2D.Add(second->transform(),
                                [&](SceneObject* go, Collider2D*) { calls.push_back("second:" + go->name()); });
    a->Event_TriggerEnter2D.Add([&](SceneObject*, Collider2D*) { calls.push_back("unowned"); });
    // The hook is called by hand, so no physics is needed, and null will do because no handler
    // looks at the collider.
    a->OnTriggerEnter2D(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:轮胎_R", "second:轮胎_R", "unowned"}));
    world().DestroyImmediate(first);
    calls.clear();
    a->OnTriggerEnter2D(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"second:轮胎_R", "unowned"})) << "a dead subscriber is skipped";
    EXPECT_EQ(Collider2DEvent::Get(nullptr), nullptr);
}

TEST_F(RelayTest, CallbacksThatSubscribeKillOrRaiseAgainDuringACall) {
    RelayEvent<int> relay;
    SceneObject* doomed = world().CreateObject("Doomed");
    std::vector<std::string> calls;
    bool nested = false;
    relay.Add([&](int v) {
        calls.push_back("first:" + std::to_string(v));
        // Enough new entries to grow the list's storage while this callback runs.
        if (v == 1)
            for (int k = 0; k < 100; ++k)
                relay.Add([&, k](int w) { calls.push_back("late" + std::to_string(k) + ":" + std::to_string(w)); });
    });
    // This runs after "first" and before "doomed", so the third entry dies when the call has
    // started but has not yet reached it.
    relay.Add([&](int v) {
        calls.push_back("killer:" + std::to_string(v));
        if (v == 1) world().DestroyImmediate(doomed);
        if (v == 2 && !nested) {
            nested = true;
            // The inner call passes 3, which matches none of the conditions, so it neither adds
            // entries nor raises the event once more.
            relay(3);  // raised again from inside a call
        }
    });
    // The list now holds three entries: first, killer and doomed.
    relay.Add(doomed->transform(), [&](int v) { calls.push_back("doomed:" + std::to_string(v)); });
    relay(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "killer:1"}))
        << "added ones wait for the next call; one killed meanwhile is skipped";
    // Three entries and 100 new ones make 103, and the dead one goes, which leaves 102.
    EXPECT_EQ(relay.Count(), 102u) << "the dead subscriber is dropped after the call";
    calls.clear();
    relay(2);
    // The outer call makes 2 calls before it is interrupted, the inner one runs all 102, and the
    // outer one then finishes its remaining 100: 204 in all.
    ASSERT_EQ(calls.size(), 2u + 102u + 100u);
    EXPECT_EQ(calls[0], "first:2");
    EXPECT_EQ(calls[1], "killer:2");
    EXPECT_EQ(calls[2], "first:3") << "the inner call runs the whole list before the outer one goes on";
    EXPECT_EQ(calls[3], "killer:3");
    EXPECT_EQ(calls[4], "late0:3");
    // The inner call fills indices 2 to 103: two named entries, then late0 at 4 up to late99 at
    // 103. The outer call goes on at 104.
    EXPECT_EQ(calls[103], "late99:3");
    EXPECT_EQ(calls[104], "late0:2");
    EXPECT_EQ(calls.back(), "late99:2");
}

TEST_F(RelayTest, CachedComponentAnswersAsGetComponentDoesAfterRemovalsAndAdditions) {
    SceneObject* a = world().CreateObject("A");
    SceneObject* b = world().CreateObject("B");
    CachedComponent<Renderer> cache;
    // Each step compares the cache with a fresh GetComponent, and asks twice because the second
    // answer may come from what the first one stored.
    auto same = [&](SceneObject* o, const char* when) {
        Renderer* want = o->GetComponent<Renderer>();
        EXPECT_EQ(cache.Of(o), want) << when;
        EXPECT_EQ(cache.Of(o), want) << when << ", asked again";
    };
    same(a, "none yet");
    auto* first = a->AddComponent<SpriteRenderer>();
    // The miss just before must not be remembered as a lasting "none", or the new renderer would
    // stay unseen.
    same(a, "one added after a miss");
    // Both renderer types answer to Renderer, so the cache has to keep to the same one that
    // GetComponent picks.
    a->AddComponent<MeshRenderer>();
    same(a, "a second one leaves the first in place");
    world().Destroy(first);
    // Destroy waits for the end of the frame and none has run, so the component still has to be
    // found.
    same(a, "destroyed, not yet gone at the end of the frame");
    world().DestroyImmediate(first);
    // The stored component no longer exists, and the mesh renderer added second is now the right
    // answer.
    same(a, "the first gone");
    same(b, "another object");
    b->AddComponent<SpriteRenderer>();
    same(b, "added to the other object");
    same(a, "back to the first object");
    world().DestroyImmediate(a);
    // The object last asked about has just been destroyed; asking for null must give null without
    // going back to it.
    EXPECT_EQ(cache.Of(nullptr), nullptr);
}

TEST_F(RelayTest, VisibilityRelayForwardsBothNotifications) {
    SceneObject* o = world().CreateObject("Cloud");
    VisibleEvent* v = VisibleEvent::Get(o);
    int shown = 0, hidden = 0;
    v->Event_BecameVisible.Add([&] { ++shown; });
    v->Event_BecameInvisible.Add([&] { ++hidden; });
    v->OnBecameVisible();
    v->OnBecameInvisible();
    v->OnBecameInvisible();
    EXPECT_EQ(shown, 1);
    // The counts differ on purpose: had the two events been swapped, shown would be 2 and hidden
    // 1.
    EXPECT_EQ(hidden, 2);
}

class VisualTest : public GameFixture {
protected:
    // An atlas page with frames walk_0 .. walk_<n-1>; no picture is needed headless.
    void WriteFrames(int n) {
        std::string sprites;
        // Frame i is the 10 pixel square at x = i * 10, so walk_2 starts at 20. The page is 64
        // wide and has room for six frames.
        for (int i = 0; i < n; ++i)
            sprites += std::string(i ? "," : "") + "{\"name\": \"walk_" + std::to_string(i) + "\", \"rect\": [" +
                std::to_string(i * 10) + ", 0, 10, 10], \"pivot\": [0.5, 0.5], \"ppu\": 100}";
        WriteContent("atlases/anim.atlas.json",
                     "{\"texture\": \"anim.png\", \"size\": [64, 16], \"sprites\": [" + sprites + "]}");
    }
    SpriteAnimation* MakeAnimation(float delay, std::vector<float> deltas = {}) {
        SceneObject* o = world().CreateObject("Anim");
        // The object is off while its fields are set, so the behaviours start with prefix, delay
        // and durations in place.
        o->SetActive(false);
        auto* sprite = o->AddComponent<UISprite>();
        sprite->atlas = "anim";
        sprite->spriteName = "walk_0";
        auto* a = o->AddComponent<SpriteAnimation>();
        a->m_Prefix = "walk_";
        a->m_Delay = delay;
        a->m_FixedDeltas = std::move(deltas);
        o->SetActive(true);
        return a;
    }
};

TEST_F(VisualTest, SpriteAnimationFrameTiming) {
    WriteFrames(3);
    SpriteAnimation* a = MakeAnimation(0.5f);
    RunFrames(1);  // Start: plays forward
    ASSERT_EQ(a->_SpriteNames.size(), 3u);
    double changed = -1;
    // The loop ends at the first frame that shows index 1. After 120 frames it gives up, and
    // changed stays at -1 and fails the check below.
    for (int i = 0; i < 120 && changed < 0; ++i) {
        RunFrames(1);
        if (a->_Index == 1) changed = Time::Current().realtime;
    }
    // A delay of 0.5 s and the default duration of 0.1 s make 0.6 s; the change shows up within
    // two frames after that.
    EXPECT_GT(changed, 0.6);
    EXPECT_LT(changed, 0.6 + 2 * frameTime) << "the first frame lasts the delay plus its duration";
    double next = -1;
    for (int i = 0; i < 60 && next < 0; ++i) {
        RunFrames(1);
        if (a->_Index == 2) next = Time::Current().realtime;
    }
    // The second frame has no delay, only its 0.1 s. Time is noticed in whole frames, so the
    // result may lie from 0.1 s to two frames more.
    EXPECT_NEAR(next - changed, 0.1 + frameTime, frameTime + 1e-4);
}

TEST_F(VisualTest, SpriteAnimationEdgeCases) {
    // One matching frame never advances.
    WriteFrames(1);
    SpriteAnimation* one = MakeAnimation(0);
    // One second is ten default durations, ample time for a wrong step to show.
    RunSeconds(1);
    EXPECT_EQ(one->_Index, 0);
    // Frames past the listed durations use the default one, and indices never leave the list.
    WriteFrames(4);
    // The atlas was rewritten under the same name, and the cached copy would still have its single
    // frame.
    ResourceStore::ClearCache();
    // Four frames with only two listed durations take 0.05 + 0.05 + 0.1 + 0.1 = 0.3 s, so the 1.5
    // s below are more than a full cycle.
    SpriteAnimation* few = MakeAnimation(0, {0.05f, 0.05f});
    few->m_LastFrameType = SpriteAnimation::LastFrameType::FirstFrame;
    few->m_Loop = true;
    RunSeconds(1.5);
    EXPECT_FALSE(few->_Active) << "FirstFrame ends a cycle stopped, looping or not";
    EXPECT_EQ(few->_Index, 0);
    few->Stop(99);
    // 99 is cut down to the last valid index, 4 - 1 = 3.
    EXPECT_EQ(few->_Index, 3) << "a frame index is kept inside the list";
}

TEST_F(VisualTest, CloudWrapsAtTheEdgeOfItsBand) {
    SceneObject* o = world().CreateObject("Cloud");
    auto* c = o->AddComponent<CloudMove>();
    // Equal bounds leave nothing to chance, so the distance covered is the same on each run.
    c->_MinSpeed = c->_MaxSpeed = 100;
    o->transform()->SetLocalPosition({2040, 3, 0});
    // One frame lets the behaviour start, and the six after it carry the cloud over the edge.
    RunFrames(1);
    RunFrames(6);
    EXPECT_LT(o->transform()->localPosition().x, -2000);
    EXPECT_EQ(o->transform()->localPosition().y, 3);
}

TEST_F(VisualTest, CameraFollowLimitsFollowTheScreenShape) {
    auto run = [&](int w, int h) {
        // Each run begins with a new world, so the truck and camera of the first cannot disturb
        // the second.
        World::Reset();
        Device::SetScreenSize(w, h);
        SceneObject* target = world().CreateObject("Truck");
        // The target is far outside the limit of 100, so the camera comes to rest on the limit and
        // its x shows where that lies.
        target->transform()->SetPosition({1000, 0, 0});
        SceneObject* camObj = world().CreateObject("Cam");
        camObj->SetActive(false);
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 5;
        auto* f = camObj->AddComponent<CameraFollow>();
        f->m_MaxXAndY = {100, 10};
        f->m_MinXAndY = {-100, -10};
        f->m_Target = target->transform();
        camObj->SetActive(true);
        RunSeconds(1.2);
        return camObj->transform()->position().x;
    };
    float x43 = run(1024, 768);
    float x169 = run(1280, 720);
    EXPECT_NEAR(x43, 100, 1e-3);
    // Half the view's width is the aspect times the size of 5: about 6.67 at 4:3 and 8.89 at 16:9.
    // The limit moves in by the difference, about 2.22, so the wider camera stops near 97.78 and
    // its right edge stays at the same place, about 106.67.
    EXPECT_NEAR(x43 - x169, (16.0f / 9 - 4.0f / 3) * 5, 1e-3);
}

TEST_F(VisualTest, DetectionAdapterPlacesByKind) {
    SceneObject* o = world().CreateObject("View");
    o->transform()->SetLocalPosition({1, 2, 3});
    Detection::Adapter(o, Detection::DeviceType::Ad);
    // Only x is replaced; y and z keep their values.
    EXPECT_EQ(o->transform()->localPosition(), (Vec3{-170, 2, 3}));
    Detection::Adapter(o, Detection::DeviceType::None);
    // None moves nothing, so the x set by the call before is still there.
    EXPECT_EQ(o->transform()->localPosition().x, -170);
}

TEST_F(VisualTest, DragObjectForgetsItsPressWhenDisabled) {
    SceneObject* o = world().CreateObject("Drag");
    auto* d = o->AddComponent<DragObject>();
    // The two flags are set by hand to stand for a press in progress, without any input.
    d->m_Pressed = true;
    d->m_Started = true;
    // A press left over from before would go on dragging when the behaviour is enabled again.
    d->SetEnabled(false);
    EXPECT_FALSE(d->m_Pressed);
    EXPECT_FALSE(d->m_Started);
}

TEST_F(VisualTest, CustomShaderKeepsAMissingShader) {
    WriteContent("materials/ok.material.json", R"({"shader": "Unlit/Transparent"})");
    WriteContent("materials/odd.material.json", R"({"shader": "Custom/Nowhere"})");
    // One material names a usable shader and the other an unknown one. Both must keep their
    // shader's name, and the unknown one must turn up in the log.
    for (const char* name : {"materials/ok", "materials/odd"}) {
        SceneObject* o = world().CreateObject(name);
        o->SetActive(false);
        auto* r = o->AddComponent<MeshRenderer>();
        r->material.asset = ResourceStore::Load<Material>(name);
        ASSERT_TRUE(r->material.asset) << name;
        o->AddComponent<ApplyCustomShader>();
        o->SetActive(true);
    }
    RunFrames(1);
    EXPECT_EQ(ResourceStore::Load<Material>("materials/ok")->shader, "Unlit/Transparent");
    EXPECT_EQ(ResourceStore::Load<Material>("materials/odd")->shader, "Custom/Nowhere");
    EXPECT_TRUE(LoggedContaining("Custom/Nowhere"));
}

class ConsoleTest : public GameFixture {};

TEST_F(ConsoleTest, KeepsThirtyEntriesAndColoursByKind) {
    SceneObject* o = world().CreateObject("Console");
    auto* console = o->AddComponent<TestConsole>();
    // Adding the console puts a heading into the shared list, which is why it has one entry before
    // anything is logged.
    ASSERT_EQ(TestConsole::MyDebug::names.size(), 1u);
    EXPECT_EQ(TestConsole::MyDebug::names[0], "调试测试程序");
    Log::Error("bad");
    EXPECT_EQ(console->output, "<color=#A90404FF>bad</color>");
    Log::Warning("careful");
    EXPECT_EQ(TestConsole::MyDebug::names.back(), "<color=#0002FFFF>careful</color>");
    Log::Info("plain");
    EXPECT_EQ(TestConsole::MyDebug::names.back(), "<color=#000000FF>plain</color>");
    // The size is taken first because an assert message must leave the list exactly as it was.
    size_t before = TestConsole::MyDebug::names.size();
    Log::Assert("never shown");
    EXPECT_EQ(TestConsole::MyDebug::names.size(), before);
    for (int i = 0; i < 40; ++i) Log::Info("m" + std::to_string(i));
    RunFrames(40);
    // The heading and at least 40 messages are more than the 30 allowed. The heading stays in
    // front and m39 at the end, so the surplus is taken from between them. The size is read only
    // after frames have run.
    ASSERT_EQ(TestConsole::MyDebug::names.size(), 30u);
    EXPECT_EQ(TestConsole::MyDebug::names[0], "调试测试程序");
    EXPECT_EQ(TestConsole::MyDebug::names.back(), "<color=#000000FF>m39</color>");
    world().DestroyImmediate(o);
    // The list is static and outlives the console, so it can still be read after the object is
    // gone.
    size_t after = TestConsole::MyDebug::names.size();
    Log::Info("after the console went");
    EXPECT_EQ(TestConsole::MyDebug::names.size(), after) << "a destroyed console no longer listens";
}

// Counts its awakenings in a static, because the test never gets hold of an instance that a
// template might create.
class Loud : public Behaviour {
public:
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

class PrefabTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Written below Resources/Prefabs, where the short name "Star" is looked up.
        WriteContent("Resources/Prefabs/Star.template.json",
                     R"({"name": "Star", "components": [{"type": "SpriteRenderer"}]})");
    }
};

TEST_F(PrefabTest, CreatePlacesCopiesAndCallsTheHandleAtOnce) {
    MgrPrefab* prefab = App::MgrPrefab();
    SceneObject* got = nullptr;
    prefab->Create(
        "Star", Vec3{3, 4, 0}, [&](SceneObject* c) { got = c; }, PrefabFrom::Resources);
    // No frame has run, so the handler must have been called before Create returned. Copies from a
    // bundle come later instead.
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->transform()->position(), (Vec3{3, 4, 0}));
    SceneObject* parent = world().CreateObject("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    SceneObject* child = nullptr;
    prefab->Create(parent, "Star", [&](SceneObject* c) { child = c; });
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent(), parent);
    // The parent stands at x = 10, so a local position of zero puts the child on its parent and
    // not at the world's origin.
    EXPECT_EQ(child->transform()->localPosition(), (Vec3{0, 0, 0}));
    bool called = false;
    // The value 7 is no known source, and the call has to end without a copy and without the
    // handler.
    prefab->Create(
        "Star", Vec3{}, [&](SceneObject*) { called = true; }, static_cast<PrefabFrom>(7));
    EXPECT_FALSE(called) << "no such source: nothing is made";
    TemplateRef missing{"x", nullptr};
    bool preloaded = false;
    // An unknown name still gets its callback, with an empty reference, so a caller that waits for
    // it is not left waiting. The separate flag proves that the callback ran.
    prefab->PreLoad(
        "Nothing",
        [&](TemplateRef t) {
            preloaded = true;
            missing = t;
        },
        PrefabFrom::Resources);
    EXPECT_TRUE(preloaded);
    EXPECT_FALSE(missing);
}

TEST_F(PrefabTest, CreateSpriteRunsNoBehaviourOfTheTemplate) {
    // The registered name is what lets the template's JSON below ask for this type.
    Registry::Register<Loud>("LoudForTest").Base<Behaviour>();
    // The counter is shared by all instances and outlives a test, so it starts again from 0.
    Loud::awakes = 0;
    WriteContent("Resources/Prefabs/Wheel.template.json",
                 R"({"name": "Wheel", "components": [{"type": "SpriteRenderer"}, {"type": "LoudForTest"}]})");
    bool called = false;
    App::MgrPrefab()->CreateSprite(
        "Wheel", [&](std::shared_ptr<Sprite>) { called = true; }, PrefabFrom::Resources);
    EXPECT_TRUE(called);
    // Taking the sprite must not bring the template to life as an ordinary copy would, or its
    // behaviours would act on the scene.
    EXPECT_EQ(Loud::awakes, 0);
}

TEST_F(PrefabTest, UnloadNowAndLater) {
    SceneObject* a = world().CreateObject("A");
    SceneObject* b = world().CreateObject("B");
    // The references are taken before the unloading, since the raw pointers may not be used once
    // the objects are gone.
    Ref<SceneObject> ra(a), rb(b);
    App::MgrPrefab()->Unload(a, 0);
    App::MgrPrefab()->Unload(b, 2);
    RunFrames(1);
    EXPECT_FALSE(ra);
    // About 1.5 s have passed, short of the delay of 2 s; the 0.6 s that follow bring it to 2.1 s
    // and past it.
    RunSeconds(1.5);
    EXPECT_TRUE(rb);
    RunSeconds(0.6);
    EXPECT_FALSE(rb);
}

TEST_F(PrefabTest, GateViewNeedsAGuiRoot) {
    // The template does exist, so the null result comes from the missing GUI root and not from a
    // failed load.
    WriteContent("Resources/Lock/NumLockView.template.json", R"({"name": "NumLockView"})");
    bool ran = false;
    EXPECT_EQ(App::MgrPrefab()->CreateNumLockView([&] { ran = true; }), nullptr);
    EXPECT_TRUE(LoggedContaining("no GUI root"));
    // The callback must stay silent: running it would pass for an answered gate that was never
    // shown.
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace lh::test
