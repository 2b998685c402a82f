// What a frame keeps from the last one instead of working it out again (world poses below a
// moved parent, sprite bounds, the systems a world is asked for), checked against what is
// worked out afresh after the changes that could make it stale; the counts the headless
// backend is given; the mesh index check every drawn frame runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "anim/ParticleSystem.h"
#include "gui/UIRoot.h"
#include "io/Device.h"
#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "render/NullRenderBackend.h"
#include "render/RenderSystem.h"
#include "render/SpriteRenderer.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

class WatchMarker final : public Behaviour {};

// Parent, child and grandchild; the grandchild is watched for moves as physics watches
// its colliders.
struct Chain {
    SceneObject *parent, *child, *grandchild;
    WatchMarker* watcher;
    uint64_t versions[3] = {};
    Transform* at(int i) const { return (i == 0 ? parent : i == 1 ? child : grandchild)->transform(); }
};

Chain MakeChain(World& world, const std::string& name) {
    Chain c;
    c.parent = world.CreateObject(name);
    c.child = world.CreateObject(name + "Child", c.parent);
    c.grandchild = world.CreateObject(name + "Grandchild", c.child);
    c.child->transform()->SetLocalPosition({1, 0.5f, 0});
    c.grandchild->transform()->SetLocalPosition({0.25f, -2, 1});
    c.grandchild->transform()->SetLocalScale({2, 0.5f, 1});
    c.watcher = c.grandchild->AddComponent<WatchMarker>();
    c.grandchild->transform()->AddMoveWatch(c.watcher, 7);
    return c;
}

using FrameReuse = EngineFixture;

// Two equal chains get the same changes. The eager one has every pose read after every
// change (nothing is ever stale for long); the lazy one is only looked at where a step says
// so. Both must give the same poses, version changes and move notes.
TEST_F(FrameReuse, PosesBelowAMovedParentMatchThoseReadAfterEveryChange) {
    Chain lazy = MakeChain(world(), "Lazy"), eager = MakeChain(world(), "Eager");
    SceneObject* lazyOther = world().CreateObject("LazyOther");
    SceneObject* eagerOther = world().CreateObject("EagerOther");
    lazyOther->transform()->SetPosition({-3, 4, 0});
    eagerOther->transform()->SetPosition({-3, 4, 0});
    auto readAll = [](Chain& c) {
        for (int i = 0; i < 3; ++i) (void)c.at(i)->position();
    };
    std::vector<Transform*> moved;
    Transform::TakeMoved(moved);
    for (Chain* c : {&lazy, &eager})
        for (int i = 0; i < 3; ++i) c->versions[i] = c->at(i)->WorldVersion();

    enum Look { kNotesOnly, kVersions, kPoses };
    struct Step {
        const char* name;
        void (*change)(Chain& c, SceneObject* other);
        Look look;
    };
    const Step steps[] = {
        {"the parent moves twice",
         [](Chain& c, SceneObject*) {
             c.parent->transform()->SetPosition({2, 0, 0});
             c.parent->transform()->SetRotation(30);
         },
         kNotesOnly},
        {"after the notes were taken, the parent moves again",
         [](Chain& c, SceneObject*) {
             c.parent->transform()->Translate({0, 1, 0});
         },
         kVersions},
        {"after only the versions were read, the parent moves again",
         [](Chain& c, SceneObject*) {
             c.parent->transform()->SetLocalScale({1.5f, 1.5f, 1});
         },
         kVersions},
        {"nothing moves", [](Chain&, SceneObject*) {}, kPoses},
        {"the child moves, then the parent",
         [](Chain& c, SceneObject*) {
             c.child->transform()->SetLocalRotation(-45);
             c.parent->transform()->Translate({0.5f, 0, 0});
         },
         kPoses},
        {"the child goes under another parent, keeping its pose",
         [](Chain& c, SceneObject* other) {
             c.parent->transform()->Translate({1, 1, 0});
             c.child->transform()->SetParent(other->transform());
         },
         kNotesOnly},
        {"its new parent moves", [](Chain&, SceneObject* other) { other->transform()->SetRotation(90); }, kPoses},
        {"the child goes back under a parent that moved, its local values kept",
         [](Chain& c, SceneObject*) {
             c.parent->transform()->SetPosition({-1, -1, 0});
             c.child->transform()->SetParent(c.parent->transform(), false);
             c.parent->transform()->SetRotation(-10);
         },
         kPoses},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(lazy, lazyOther);
        step.change(eager, eagerOther);
        readAll(eager);
        moved.clear();
        Transform::TakeMoved(moved);
        auto noted = [&](const Chain& c) {
            return std::find(moved.begin(), moved.end(), c.grandchild->transform()) != moved.end();
        };
        EXPECT_EQ(noted(lazy), noted(eager)) << "the watched grandchild is noted in both or neither";
        if (step.look == kNotesOnly) continue;
        for (int i = 0; i < 3; ++i) {
            uint64_t lv = lazy.at(i)->WorldVersion(), ev = eager.at(i)->WorldVersion();
            EXPECT_EQ(lv != lazy.versions[i], ev != eager.versions[i]) << "version change of level " << i;
            lazy.versions[i] = lv;
            eager.versions[i] = ev;
        }
        if (step.look != kPoses) continue;
        for (int i = 0; i < 3; ++i) {
            Vec3 lp = lazy.at(i)->position(), ep = eager.at(i)->position();
            EXPECT_EQ(lp.x, ep.x) << "level " << i;
            EXPECT_EQ(lp.y, ep.y) << "level " << i;
            EXPECT_EQ(lp.z, ep.z) << "level " << i;
            EXPECT_EQ(lazy.at(i)->rotation(), eager.at(i)->rotation()) << "level " << i;
            EXPECT_EQ(lazy.at(i)->lossyScale().x, eager.at(i)->lossyScale().x) << "level " << i;
        }
    }
    EXPECT_NE(lazy.grandchild->transform()->position().x, 0.25f) << "the chain did move";
}

// A watch added to a transform that has not been looked at since its parent moved still
// sees the next move of that parent.
TEST_F(FrameReuse, AWatchAddedBelowAStaleParentSeesItsNextMove) {
    SceneObject* parent = world().CreateObject("Parent");
    SceneObject* child = world().CreateObject("Child", parent);
    parent->transform()->SetPosition({1, 1, 0});
    auto* marker = child->AddComponent<WatchMarker>();
    child->transform()->AddMoveWatch(marker, 1);
    std::vector<Transform*> moved;
    Transform::TakeMoved(moved);
    parent->transform()->SetPosition({2, 1, 0});
    moved.clear();
    Transform::TakeMoved(moved);
    EXPECT_EQ(moved, std::vector<Transform*>{child->transform()});
    EXPECT_EQ(child->transform()->position().x, 2.0f);
}

class RendererBoundsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreenSize(1280, 720);
        auto backend = std::make_unique<NullRenderBackend>();
        counts = backend.get();
        RenderSystem::Get()->SetBackend(std::move(backend));
        SceneObject* cam = world().CreateObject("Main Camera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 5;
    }
    void TearDown() override {
        Renderer::SetGeometryReuse(true);
        Device::Reset();
        EngineFixture::TearDown();
    }
    static std::shared_ptr<Sprite> MakeSprite(const std::string& name) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->texture = Texture::FromSize(100, 50, name);
        s->rect = {0, 0, 100, 50};
        return s;
    }
    NullRenderBackend* counts = nullptr;
};

class VisibilityLog final : public Behaviour {
public:
    std::vector<std::string> events;
    void OnBecameVisible() override { events.push_back("visible"); }
    void OnBecameInvisible() override { events.push_back("invisible"); }
};

// The bounds kept from the last frame against bounds worked out afresh, after each change
// that moves or reshapes a sprite; and visibility follows them.
TEST_F(RendererBoundsTest, KeptSpriteBoundsMatchFreshOnesAfterEveryChange) {
    SceneObject* carrier = world().CreateObject("Carrier");
    SceneObject* o = world().CreateObject("Sprite", carrier);
    o->transform()->SetLocalPosition({1, 0, 0});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(MakeSprite("crate"));
    auto* log = o->AddComponent<VisibilityLog>();
    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> events;  // visibility events the frame sends
    };
    const Step steps[] = {
        {"first frame", [] {}, {"visible"}},
        {"the carrier moves off screen",
         [&] {
             carrier->transform()->SetPosition({40, 0, 0});
         },
         {"invisible"}},
        {"and back, turned",
         [&] {
             carrier->transform()->SetPosition({0, 0, 0});
             carrier->transform()->SetRotation(90);
         },
         {"visible"}},
        {"the carrier grows",
         [&] {
             carrier->transform()->SetLocalScale({3, 1, 1});
         },
         {}},
        {"the sprite is mirrored", [&] { r->flipY = true; }, {}},
        {"the sprite's pivot moves",
         [&] {
             r->sprite->pivot = {0, 1};
         },
         {}},
        {"another sprite", [&] { r->SetSprite(MakeSprite("barrel")); }, {}},
        {"switched off, then the carrier moves far away", [&] { r->SetEnabled(false); }, {"invisible"}},
        {"moved away while off",
         [&] {
             carrier->transform()->SetPosition({-60, 0, 0});
         },
         {}},
        {"switched on far away", [&] { r->SetEnabled(true); }, {}},
        {"back on screen",
         [&] {
             carrier->transform()->SetPosition({0, 1, 0});
         },
         {"visible"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        log->events.clear();
        step.change();
        RunFrames(1);
        EXPECT_EQ(log->events, step.events);
        Rect kept, fresh;
        ASSERT_TRUE(r->WorldBounds(kept));
        Renderer::SetGeometryReuse(false);
        ASSERT_TRUE(r->WorldBounds(fresh));
        Renderer::SetGeometryReuse(true);
        EXPECT_EQ(kept.x, fresh.x);
        EXPECT_EQ(kept.y, fresh.y);
        EXPECT_EQ(kept.w, fresh.w);
        EXPECT_EQ(kept.h, fresh.h);
    }
}

// The index check runs every frame a mesh draws, as one pass over the indices.
TEST(MeshCheck, RefusesIndicesOutOfRangeOrNegativeAndPartTriangles) {
    struct Case {
        const char* name;
        std::vector<int> triangles;
        bool valid;
    };
    const Case cases[] = {
        {"none", {}, true},
        {"in range", {0, 1, 2, 2, 1, 3}, true},
        {"one past the last vertex", {0, 1, 2, 2, 1, 4}, false},
        {"far out of range", {0, 1, 2, 3, 1, 1 << 30}, false},
        {"negative", {0, 1, 2, -1, 1, 3}, false},
        {"the lowest int", {0, std::numeric_limits<int>::min(), 2}, false},
        {"a part triangle", {0, 1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        mesh.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
        mesh.triangles = c.triangles;
        EXPECT_EQ(mesh.IsValid(), c.valid) << c.name;
    }
    Mesh empty;
    empty.triangles = {0, 0, 0};
    EXPECT_FALSE(empty.IsValid()) << "no vertices at all";
}

// Headless, a mesh renderer keeps its index check's answer while the mesh's revision
// stays; after every edit (which bumps the revision) the next frame draws exactly when a
// fresh check passes, and the first refusal is logged once.
TEST_F(RendererBoundsTest, AMeshDrawsExactlyWhenAFreshIndexCheckPasses) {
    auto* r = world().CreateObject("Ground")->AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    mesh->triangles = {0, 1, 2, 2, 1, 3};
    r->SetMesh(mesh);
    struct Step {
        const char* name;
        std::function<void()> change;  // an edit of the arrays; null for none
    };
    const Step steps[] = {
        {"as made", nullptr},
        {"unchanged", nullptr},
        {"an index past the end", [&] { mesh->triangles[5] = 4; }},
        {"still broken", nullptr},
        {"mended", [&] { mesh->triangles[5] = 3; }},
        {"a vertex fewer", [&] { mesh->vertices.pop_back(); }},
        {"the vertex back",
         [&] {
             mesh->vertices.push_back({1, 1, 0});
         }},
        {"a negative index", [&] { mesh->triangles[0] = -1; }},
        {"new indices of the same count", [&] { mesh->triangles = {3, 2, 1, 1, 2, 0}; }},
        {"a part triangle", [&] { mesh->triangles.push_back(0); }},
        {"whole again", [&] { mesh->triangles.pop_back(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.change) {
            step.change();
            ++mesh->revision;  // as code that edits a mesh's arrays does
        }
        const int64_t before = counts->triangles;
        RunFrames(1);
        EXPECT_EQ(counts->triangles - before, mesh->IsValid() ? 2 : 0);
    }
    EXPECT_EQ(CountLogged(LogKind::Warning), 1) << "the first refusal only";
}

// Headless, particles are handed over as counts only: the same draw calls and triangles as
// when their vertices are wanted.
TEST_F(RendererBoundsTest, HeadlessParticlesCountAsTheirQuadsDo) {
    auto* p = world().CreateObject("Splash")->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->startSpeed = 0.1f;
    p->EmitParticles(12);
    RunFrames(1);
    ASSERT_EQ(p->particleCount(), 12);
    int64_t before = counts->triangles, calls = counts->drawCalls;
    RenderSystem::Get()->Draw();
    const int64_t headlessTriangles = counts->triangles - before, headlessCalls = counts->drawCalls - calls;

    class Counting final : public RenderBackend {
    public:
        int calls = 0, triangles = 0;
        void BeginFrame(int, int) override {}
        void BeginCamera(const PixelRect&, CameraClearFlags, Color) override {}
        void DrawTriangles(const Texture*, BlendMode, const RenderVertex* v, int, const int*, int n) override {
            EXPECT_NE(v, nullptr);
            ++calls;
            triangles += n / 3;
        }
        void EndFrame() override {}
    };
    auto backend = std::make_unique<Counting>();
    Counting* drawn = backend.get();
    RenderSystem::Get()->SetBackend(std::move(backend));
    RenderSystem::Get()->Draw();
    EXPECT_EQ(headlessTriangles, 24);
    EXPECT_EQ(drawn->triangles, headlessTriangles);
    EXPECT_EQ(drawn->calls, headlessCalls);
}

// The camera a GUI root finds below itself is kept until components or the tree change:
// each change that makes another camera the answer is seen at once.
TEST_F(FrameReuse, AGuiRootFollowsTheCamerasBelowItThroughEveryKindOfChange) {
    SceneObject* scene = world().CreateObject("Main Camera");
    Camera* sceneCamera = scene->AddComponent<Camera>();
    SceneObject* root = world().CreateObject("UI Root");
    auto* ui = root->AddComponent<UIRoot>();
    SceneObject* holder = world().CreateObject("Holder", root);
    SceneObject* elsewhere = world().CreateObject("Elsewhere");
    EXPECT_EQ(ui->FindCamera(), sceneCamera) << "none below: the first that sees the layer";

    Camera* below = holder->AddComponent<Camera>();
    EXPECT_EQ(ui->FindCamera(), below) << "a camera added below";
    holder->SetActive(false);
    EXPECT_EQ(ui->FindCamera(), sceneCamera) << "its object switched off";
    holder->SetActive(true);
    EXPECT_EQ(ui->FindCamera(), below) << "and on again";
    holder->transform()->SetParent(elsewhere->transform());
    EXPECT_EQ(ui->FindCamera(), sceneCamera) << "moved out from under the root";
    SceneObject* made = world().CreateObject("Made", root);
    Camera* madeCamera = made->AddComponent<Camera>();
    holder->transform()->SetParent(root->transform());
    EXPECT_EQ(ui->FindCamera(), madeCamera) << "moved back in, after a camera made meanwhile";
    world().DestroyImmediate(made);
    EXPECT_EQ(ui->FindCamera(), below) << "the first one destroyed";
    world().DestroyImmediate(below);
    EXPECT_EQ(ui->FindCamera(), sceneCamera) << "its camera destroyed";
    SceneObject* copy = world().Instantiate(scene, root->transform());
    EXPECT_EQ(ui->FindCamera(), copy->GetComponent<Camera>()) << "a copy made below";
}

class SystemA : public EngineSystem {};
class SystemB final : public SystemA {};

// A world's systems are kept per type between asks, and every change of the list is seen.
TEST_F(FrameReuse, GetSystemFollowsSystemsAddedAndRemoved) {
    SystemA a;
    SystemB b;
    EXPECT_EQ(world().GetSystem<SystemA>(), nullptr);
    world().AddSystem(&b, 10);
    EXPECT_EQ(world().GetSystem<SystemA>(), &b) << "a subclass answers for its base";
    EXPECT_EQ(world().GetSystem<SystemB>(), &b);
    world().AddSystem(&a, 5);
    EXPECT_EQ(world().GetSystem<SystemA>(), &a) << "the first in order";
    world().RemoveSystem(&a);
    EXPECT_EQ(world().GetSystem<SystemA>(), &b);
    world().RemoveSystem(&b);
    EXPECT_EQ(world().GetSystem<SystemA>(), nullptr);
    EXPECT_EQ(world().GetSystem<SystemB>(), nullptr);
}

}  // namespace
}  // namespace lh::test
