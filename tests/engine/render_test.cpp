// Drawing: sprite sorting and batching, visibility events, camera mapping, atlases.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "core/Time.h"
#include "io/Device.h"
#include "render/Atlas.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/NullRenderBackend.h"
#include "render/RenderSystem.h"
#include "render/SpriteRenderer.h"
#include "scene/ProjectSettings.h"
#include "scene/SceneManager.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// Records the texture of every draw call, in order.
class RecordingBackend final : public RenderBackend {
public:
    std::vector<std::string> draws;
    std::vector<std::vector<RenderVertex>> vertices;
    std::vector<PixelRect> viewports;
    void BeginFrame(int, int) override { draws.clear(); vertices.clear(); viewports.clear(); }
    void BeginCamera(const PixelRect& v, CameraClearFlags, Color) override { viewports.push_back(v); }
    void DrawTriangles(const Texture* t, BlendMode, const RenderVertex* v, int n, const int*, int) override {
        draws.push_back(t ? t->name() : "<none>");
        vertices.emplace_back(v, v + n);
    }
    void EndFrame() override {}
};

class VisibilityProbe : public Behaviour {
public:
    std::vector<std::string> events;
    void OnBecameVisible() override { events.push_back("visible@" + std::to_string(Time::frameCount())); }
    void OnBecameInvisible() override { events.push_back("invisible@" + std::to_string(Time::frameCount())); }
};

std::shared_ptr<Sprite> MakeSprite(const std::string& texture, float w = 100, float h = 100) {
    auto s = std::make_shared<Sprite>();
    s->name = texture;
    s->texture = Texture::FromSize(static_cast<int>(w), static_cast<int>(h), texture);
    s->rect = {0, 0, w, h};
    return s;
}

class RenderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreenSize(1280, 720);
        auto backend = std::make_unique<RecordingBackend>();
        recorder = backend.get();
        RenderSystem::Get()->SetBackend(std::move(backend));
    }
    void TearDown() override {
        Device::Reset();  // the screen size is process-wide
        EngineFixture::TearDown();
    }
    Camera* MakeCamera(Vec3 at = {0, 0, -10}, float size = 5) {
        SceneObject* o = world().CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->transform()->SetPosition(at);
        auto* c = o->AddComponent<Camera>();
        c->orthographicSize = size;
        return c;
    }
    SpriteRenderer* MakeSprite(const std::string& name, std::shared_ptr<Sprite> sprite, Vec3 at = {}) {
        SceneObject* o = world().CreateObject(name);
        o->transform()->SetPosition(at);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(std::move(sprite));
        return r;
    }
    RecordingBackend* recorder = nullptr;
};

TEST_F(RenderTest, SortsByLayerThenOrderThenFartherZThenCreation) {
    ProjectSettings::Current().sortingLayers = {"Back", "Default", "Front"};
    MakeCamera();
    struct Case { const char* name; const char* layer; int order; float z; };
    // Made in this order; the expected draw order is below.
    const Case cases[] = {
        {"front", "Front", -5, 0},     {"defaultHigh", "Default", 3, 0}, {"near", "Default", 0, -1},
        {"far", "Default", 0, 2},      {"back", "Back", 10, 0},          {"tieFirst", "Default", 0, 0},
        {"tieSecond", "Default", 0, 0}, {"unknownLayer", "NoSuchLayer", 1, 0},
    };
    for (auto& c : cases) {
        auto* r = MakeSprite(c.name, lh::test::MakeSprite(c.name), {0, 0, c.z});
        r->sortingLayerName = c.layer;
        r->sortingOrder = c.order;
    }
    RunFrames(1);
    EXPECT_EQ(recorder->draws, (std::vector<std::string>{"back", "far", "tieFirst", "tieSecond", "near", "unknownLayer",
                                                         "defaultHigh", "front"}));
}

TEST_F(RenderTest, BatchesNeighboursThatShareATextureAndCountsWhatWasDrawn) {
    auto null = std::make_unique<NullRenderBackend>();
    NullRenderBackend* counts = null.get();
    RenderSystem::Get()->SetBackend(std::move(null));
    MakeCamera();
    auto shared = lh::test::MakeSprite("page");
    auto other = lh::test::MakeSprite("other");
    MakeSprite("a", shared)->sortingOrder = 0;
    MakeSprite("b", shared)->sortingOrder = 1;
    MakeSprite("c", other)->sortingOrder = 2;
    MakeSprite("d", shared)->sortingOrder = 3;
    MakeSprite("offscreen", shared, {100, 0, 0});
    RunFrames(1);
    const RenderStats& s = RenderSystem::Get()->lastFrame();
    EXPECT_EQ(s.spritesDrawn, 4);
    EXPECT_EQ(s.drawCalls, 3);  // [a b] [c] [d]
    EXPECT_EQ(s.trianglesDrawn, 8);
    EXPECT_EQ(counts->drawCalls, 3);
    EXPECT_EQ(counts->clears, 1);
}

TEST_F(RenderTest, SpriteCornersLandOnThePixelsThePivotAndCameraGive) {
    MakeCamera({0, 0, -10}, 3.6f);  // 720 px tall: 100 px per unit
    auto sprite = lh::test::MakeSprite("box", 200, 100);
    sprite->pivot = {0, 0};
    auto* r = MakeSprite("box", sprite, {1, 1, 0});
    r->flipX = true;
    RunFrames(1);
    ASSERT_EQ(recorder->vertices.size(), 1u);
    const auto& v = recorder->vertices[0];
    // Bottom-left corner at world (1, 1) = pixel (740, 260); mirrored about the pivot, the
    // 2-unit-wide sprite spans x 540..740.
    EXPECT_NEAR(v[0].position.x, 740, 0.01);
    EXPECT_NEAR(v[0].position.y, 260, 0.01);
    EXPECT_NEAR(v[1].position.x, 540, 0.01);
    EXPECT_NEAR(v[2].position.y, 160, 0.01);
    EXPECT_FLOAT_EQ(v[0].uv.y, 1.0f);  // bottom of the page region
}

TEST_F(RenderTest, BecomesVisibleInItsFirstFrameAndFollowsTheCamera) {
    Camera* cam = MakeCamera();
    auto* r = MakeSprite("thing", lh::test::MakeSprite("t"));
    auto* probe = r->gameObject()->AddComponent<VisibilityProbe>();
    probe->SetEnabled(false);  // disabled behaviours hear it too
    EXPECT_FALSE(r->isVisible());
    RunFrames(1);
    EXPECT_TRUE(r->isVisible());
    cam->transform()->SetPosition({20, 0, -10});
    RunFrames(2);
    EXPECT_FALSE(r->isVisible());
    cam->transform()->SetPosition({9.3f, 0, -10});  // half width 8.89: the 1-unit sprite's edge at 0.5 is inside
    RunFrames(1);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"visible@1", "invisible@2", "visible@4"}));
}

TEST_F(RenderTest, SwitchedOffRendererOrMaskedLayerIsInvisible) {
    Camera* cam = MakeCamera();
    auto* r = MakeSprite("thing", lh::test::MakeSprite("t"));
    auto* probe = r->gameObject()->AddComponent<VisibilityProbe>();
    RunFrames(1);
    r->SetEnabled(false);
    RunFrames(1);
    EXPECT_FALSE(r->isVisible());
    r->SetEnabled(true);
    RunFrames(1);
    EXPECT_TRUE(r->isVisible());
    r->gameObject()->SetLayer(5);
    cam->cullingMask = ~(1 << 5);
    RunFrames(1);
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(recorder->draws.empty());
    // A second camera that draws layer 5 makes it visible again: any camera counts.
    SceneObject* o = world().CreateObject("Second");
    o->transform()->SetPosition({0, 0, -10});
    o->AddComponent<Camera>()->cullingMask = 1 << 5;
    RunFrames(1);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(probe->events, (std::vector<std::string>{"visible@1", "invisible@2", "visible@3", "invisible@4", "visible@5"}));
}

TEST_F(RenderTest, ScreenAndWorldPointsMapBothWaysOnManyScreens) {
    struct Case { int w, h; float size; Vec3 cam; Rect viewport; Vec2 pixel; Vec2 world; };
    const Case cases[] = {
        {1280, 720, 5, {0, 0, -10}, {0, 0, 1, 1}, {1280, 720}, {5 * 16.0f / 9.0f, 5}},
        {1280, 720, 5, {0, 0, -10}, {0, 0, 1, 1}, {640, 360}, {0, 0}},
        {720, 1280, 5, {2, -1, -10}, {0, 0, 1, 1}, {0, 0}, {2 - 5 * 9.0f / 16.0f, -6}},
        {1024, 768, 3, {0, 0, -10}, {0, 0, 1, 1}, {1024, 0}, {4, -3}},
        // The right half of the screen: aspect 640/720 and the centre at x = 960.
        {1280, 720, 4, {0, 0, -10}, {0.5f, 0, 0.5f, 1}, {960, 360}, {0, 0}},
        {1280, 720, 4, {0, 0, -10}, {0.5f, 0, 0.5f, 1}, {1280, 720}, {4 * 640.0f / 720.0f, 4}},
    };
    Camera* cam = MakeCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " pixel " + std::to_string(c.pixel.x) + "," +
                     std::to_string(c.pixel.y));
        Device::SetScreenSize(c.w, c.h);
        cam->orthographicSize = c.size;
        cam->rect = c.viewport;
        cam->transform()->SetPosition(c.cam);
        Vec3 w = cam->ScreenToWorldPoint({c.pixel.x, c.pixel.y, 10});
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        EXPECT_NEAR(w.z, 0, 1e-6);
        Vec3 p = cam->WorldToScreenPoint({c.world.x, c.world.y, 0});
        EXPECT_NEAR(p.x, c.pixel.x, 1e-2);
        EXPECT_NEAR(p.y, c.pixel.y, 1e-2);
        EXPECT_NEAR(p.z, 10, 1e-6);
    }
}

TEST_F(RenderTest, RotatedCameraMapsThroughItsRotation) {
    Device::SetScreenSize(1000, 1000);
    Camera* cam = MakeCamera({0, 0, -10}, 5);
    cam->transform()->SetRotation(90);
    // The screen's right edge looks along the camera's local x, which is world +y.
    Vec3 w = cam->ScreenToWorldPoint({1000, 500, 0});
    EXPECT_NEAR(w.x, 0, 1e-4);
    EXPECT_NEAR(w.y, 5, 1e-4);
}

TEST_F(RenderTest, CamerasDrawByDepthIntoTheirViewports) {
    Camera* front = MakeCamera();
    front->depth = 2;
    front->rect = {0, 0, 0.5f, 1};
    SceneObject* o = world().CreateObject("Back");
    o->transform()->SetPosition({0, 0, -10});
    auto* back = o->AddComponent<Camera>();
    back->depth = -1;
    back->rect = {0, 0.5f, 1, 0.5f};
    RunFrames(1);
    ASSERT_EQ(recorder->viewports.size(), 2u);
    EXPECT_EQ(recorder->viewports[0].y, 0);     // upper half first (depth -1), top-left origin
    EXPECT_EQ(recorder->viewports[0].h, 360);
    EXPECT_EQ(recorder->viewports[1].w, 640);
    EXPECT_EQ(Camera::main(), front);
    front->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);  // the other one is not tagged
}

TEST_F(RenderTest, MeshDrawsItsTrianglesWithTheMaterialTint) {
    MakeCamera({0, 0, -10}, 3.6f);
    SceneObject* o = world().CreateObject("Water");
    auto* m = o->AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->colors = {Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{1, 0, 0, 1}};
    mesh->triangles = {0, 1, 2};
    m->SetMesh(mesh);
    auto mat = std::make_shared<Material>();
    mat->color = {1, 1, 1, 0.5f};
    m->SetMaterial(mat);
    RunFrames(1);
    ASSERT_EQ(recorder->draws, (std::vector<std::string>{"<none>"}));
    EXPECT_FLOAT_EQ(recorder->vertices[0][0].color.a, 0.5f);
    EXPECT_NEAR(recorder->vertices[0][1].position.x, 740, 0.01);
    mesh->triangles = {0, 1, 7};  // broken: nothing drawn, said once
    RunFrames(2);
    EXPECT_TRUE(recorder->draws.empty());
    EXPECT_EQ(CountLogged(LogKind::Warning), 1);
}

class AtlasTest : public RenderTest {
protected:
    void WritePng(const std::string& path, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        auto full = contentDir() / path;
        std::filesystem::create_directories(full.parent_path());
        ASSERT_EQ(IMG_SavePNG(s, full.string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    void WriteAtlas(const std::string& name, const std::string& sprites) {
        WriteContent("atlases/" + name + ".atlas.json",
                     R"({"texture": ")" + name + R"(.png", "size": [256, 128], "sprites": [)" + sprites + "]}");
    }
};

TEST_F(AtlasTest, SpritesResolveByNameAcrossAtlasesInContent) {
    WritePng("atlases/truck.png", 256, 128);
    WritePng("atlases/world.png", 256, 128);
    WriteAtlas("truck", R"({"name": "wheel", "rect": [64, 32, 96, 64], "pivot": [0.5, 0.25], "ppu": 50})");
    WriteAtlas("world", R"({"name": "cloud", "rect": [0, 0, 10, 10]}, {"name": "wheel", "rect": [0, 0, 1, 1]})");
    WriteContent("scenes/s.scene.json", R"({"objects": [
        {"name": "W", "components": [{"type": "SpriteRenderer", "sprite": "wheel", "color": "#FF000080", "sortingOrder": 2}]},
        {"name": "C", "components": [{"type": "SpriteRenderer", "sprite": "world/cloud", "flipY": true}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("s"));
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
    auto* w = world().Find("W")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(w->sprite);
    EXPECT_EQ(w->sprite->texture->name(), "atlases/truck.png");  // the first atlas in name order wins
    EXPECT_EQ(w->sprite->Size(), (Vec2{96 / 50.0f, 64 / 50.0f}));
    Rect local = w->sprite->LocalBounds();
    EXPECT_FLOAT_EQ(local.y, -0.25f * 64 / 50.0f);
    Rect uv = w->sprite->UvRect();
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.h, 0.5f);
    EXPECT_FLOAT_EQ(w->color.r, 1);
    EXPECT_NEAR(w->color.a, 128 / 255.0f, 1e-6);
    EXPECT_TRUE(world().Find("C")->GetComponent<SpriteRenderer>()->flipY);
    EXPECT_EQ(Atlas::FindSprite("world/wheel")->rect.w, 1);
    EXPECT_EQ(Atlas::FindSprite("nothing"), nullptr);
}

TEST_F(AtlasTest, BrokenEntriesAreSkippedAndAMissingPageDrawsNothingOnce) {
    WriteAtlas("lost", R"({"name": "good", "rect": [0, 0, 8, 8]}, {"name": "bad", "rect": [0, 0, 0, 8]}, {"rect": [1, 1, 1, 1]})");
    auto atlas = Atlas::Get("lost");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->sprites().size(), 1u);
    EXPECT_TRUE(LoggedContaining("\"bad\""));
    EXPECT_TRUE(LoggedContaining("page \"atlases/lost.png\" is missing"));
    MakeCamera();
    MakeSprite("one", atlas->Find("good"));
    MakeSprite("two", atlas->Find("good"));
    RunFrames(3);
    EXPECT_TRUE(recorder->draws.empty());
    int said = 0;
    for (auto& line : Logged(LogKind::Warning)) said += line.find("has no texture") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace lh::test
