// Drawing: sprite sorting and batching, visibility events, camera mapping, atlases.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Time.h"
#include "io/Device.h"
#include "io/ResourceStore.h"
#include "render/Atlas.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/NullRenderBackend.h"
#include "render/RenderSystem.h"
#include "render/SdlRenderBackend.h"
#include "render/SpriteBatch.h"
#include "render/SpriteRenderer.h"
#include "render/SpriteStrip.h"
#include "render/TextureDecoder.h"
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
    // Empties the lists at the start of a frame, so after RunFrames(n) a test sees the last frame
    // alone. Expectations of an empty draws list rely on this.
    void BeginFrame(int, int) override {
        draws.clear();
        vertices.clear();
        viewports.clear();
    }
    // Called once for a camera that draws, so the order of viewports is the order in which the
    // cameras were drawn. The clear flags and colour are dropped.
    void BeginCamera(const PixelRect& v, CameraClearFlags, Color) override { viewports.push_back(v); }
    void DrawTriangles(const Texture* t, BlendMode, const RenderVertex* v, int n, const int*, int) override {
        draws.push_back(t ? t->name() : "<none>");
        // Copies the n vertices, since the pointer belongs to the caller and the tests read them
        // after the frame is over. Indices are not kept, so tests address corners by their vertex
        // number.
        vertices.emplace_back(v, v + n);
    }
    void EndFrame() override {}
};

// Writes down visibility events with the frame they came in, so one comparison of events checks
// their order, their timing and that none was sent twice.
class VisibilityProbe : public Behaviour {
public:
    std::vector<std::string> events;
    void OnBecameVisible() override { events.push_back("visible@" + std::to_string(Time::frameCount())); }
    void OnBecameInvisible() override { events.push_back("invisible@" + std::to_string(Time::frameCount())); }
};

// A sprite that covers its whole texture, which has a size and a name but no picture of its own.
// At the default scale 100 pixels are one unit, so the default size gives a 1 x 1 unit sprite. The
// texture's name is what RecordingBackend writes into draws.
std::shared_ptr<Sprite> MakeSprite(const std::string& texture, float w = 100, float h = 100) {
    auto s = std::make_shared<Sprite>();
    s->name = texture;
    s->texture = Texture::FromSize(static_cast<int>(w), static_cast<int>(h), texture);
    s->rect = {0, 0, w, h};
    return s;
}

// Gives a test a 1280 x 720 screen and a RecordingBackend. The render system owns the backend and
// recorder merely points at it, so a test that sets another backend must not read recorder
// afterwards.
class RenderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A 16:9 screen: a camera of size 5 shows 10 units of height and 17.78 of width, so its
        // half width is 8.89. Several tests place objects just inside or outside that.
        Device::SetScreenSize(1280, 720);
        auto backend = std::make_unique<RecordingBackend>();
        // The raw pointer has to be taken before the move, which leaves the local unique_ptr
        // empty.
        recorder = backend.get();
        RenderSystem::Get()->SetBackend(std::move(backend));
    }
    void TearDown() override {
        Device::Reset();  // the screen size is process-wide
        EngineFixture::TearDown();
    }
    // The tag is what lets Camera::main() find this camera. The size is half the view's height in
    // units, and z = -10 puts the objects at z = 0 ten units in front of it.
    Camera* MakeCamera(Vec3 at = {0, 0, -10}, float size = 5) {
        SceneObject* o = world().CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->transform()->SetPosition(at);
        auto* c = o->AddComponent<Camera>();
        c->orthographicSize = size;
        return c;
    }
    // Hides the free function of the same name inside the fixture, which is why tests write
    // lh::test::MakeSprite when they want the sprite asset. Calls made one after another also set
    // the creation order, the last key of the sort.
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
    // The list's order is the drawing order of the layers, back to front. NoSuchLayer is left out
    // on purpose, to see where a sprite with an unknown layer goes.
    ProjectSettings::Current().sortingLayers = {"Back", "Default", "Front"};
    MakeCamera();
    struct Case {
        const char* name;
        const char* layer;
        int order;
        float z;
    };
    // Made in this order; the expected draw order is below.
    const Case cases[] = {
        {"front", "Front", -5, 0},      {"defaultHigh", "Default", 3, 0},
        {"near", "Default", 0, -1},     {"far", "Default", 0, 2},
        {"back", "Back", 10, 0},        {"tieFirst", "Default", 0, 0},
        {"tieSecond", "Default", 0, 0}, {"unknownLayer", "NoSuchLayer", 1, 0},
    };
    for (auto& c : cases) {
        // The case's name is used as the texture name as well, so the recorded draws read as a
        // list of cases. Different textures also keep neighbours from being joined into one draw.
        auto* r = MakeSprite(c.name, lh::test::MakeSprite(c.name), {0, 0, c.z});
        r->sortingLayerName = c.layer;
        r->sortingOrder = c.order;
    }
    RunFrames(1);
    // Layers beat orders: back comes first with order 10 and front last with -5. Inside Default at
    // order 0, z = 2 is farthest and goes first, the two at z = 0 keep their creation order, and z
    // = -1 follows. The unknown layer counts as Default, so its order 1 falls between 0 and 3.
    EXPECT_EQ(recorder->draws,
              (std::vector<std::string>{"back", "far", "tieFirst", "tieSecond", "near", "unknownLayer", "defaultHigh",
                                        "front"}));
}

// A fade sets the alpha of every sprite under an object, inactive ones too, and leaves
// the colours and everything outside the object alone.
TEST_F(RenderTest, SetAlphaInChildrenReachesEverySpriteBelowTheObjectOnly) {
    // Finger is a child of Hand and Outside is a root of its own, so a walk that stops at the
    // object itself or one that leaves its subtree both show up.
    SceneObject* hand = world().CreateObject("Hand");
    SceneObject* finger = world().CreateObject("Finger", hand);
    SceneObject* outside = world().CreateObject("Outside");
    auto* a = hand->AddComponent<SpriteRenderer>();
    auto* b = finger->AddComponent<SpriteRenderer>();
    auto* c = outside->AddComponent<SpriteRenderer>();
    b->color = {0.2f, 0.4f, 0.6f, 1};
    // Switched off before the fade, so a walk that skips inactive children would leave this sprite
    // at alpha 1.
    finger->SetActive(false);
    SpriteRenderer::SetAlphaInChildren(hand, 0.25f);
    // A null object is accepted and changes nothing: the alphas checked below are still 0.25 and
    // 1, not 0.5.
    SpriteRenderer::SetAlphaInChildren(nullptr, 0.5f);
    EXPECT_FLOAT_EQ(a->color.a, 0.25f);
    EXPECT_FLOAT_EQ(b->color.a, 0.25f);
    EXPECT_FLOAT_EQ(b->color.g, 0.4f);
    EXPECT_FLOAT_EQ(c->color.a, 1.0f);
}

TEST_F(RenderTest, BatchesNeighboursThatShareATextureAndCountsWhatWasDrawn) {
    // Puts the counting backend in place of the recorder, so recorder is not to be used in this
    // test. The pointer stays usable because the render system holds the backend until the end.
    auto null = std::make_unique<NullRenderBackend>();
    NullRenderBackend* counts = null.get();
    RenderSystem::Get()->SetBackend(std::move(null));
    MakeCamera();
    auto shared = lh::test::MakeSprite("page");
    auto other = lh::test::MakeSprite("other");
    // a and b are next to each other in the order and share a page, so they can go out in one
    // call. d has the same page, but c is drawn between them, and joining d to the first batch
    // would put it under c.
    MakeSprite("a", shared)->sortingOrder = 0;
    MakeSprite("b", shared)->sortingOrder = 1;
    MakeSprite("c", other)->sortingOrder = 2;
    MakeSprite("d", shared)->sortingOrder = 3;
    // At x = 100 it lies far outside the half width of 8.89. It is culled, so it must add neither
    // a sprite nor a triangle to the counts, although its texture would fit a batch.
    MakeSprite("offscreen", shared, {100, 0, 0});
    RunFrames(1);
    const RenderStats& s = RenderSystem::Get()->lastFrame();
    EXPECT_EQ(s.spritesDrawn, 4);
    EXPECT_EQ(s.drawCalls, 3);  // [a b] [c] [d]
    // Two triangles for each of the four sprites in view.
    EXPECT_EQ(s.trianglesDrawn, 8);
    EXPECT_EQ(counts->drawCalls, 3);
    EXPECT_EQ(counts->clears, 1);
}

TEST_F(RenderTest, SpriteCornersLandOnThePixelsThePivotAndCameraGive) {
    MakeCamera({0, 0, -10}, 3.6f);  // 720 px tall: 100 px per unit
    auto sprite = lh::test::MakeSprite("box", 200, 100);
    // With the pivot in the bottom-left corner the object's position is that corner, and flipping
    // mirrors the sprite to the other side of it instead of in place.
    sprite->pivot = {0, 0};
    auto* r = MakeSprite("box", sprite, {1, 1, 0});
    r->flipX = true;
    RunFrames(1);
    // A single sprite gives a single draw call. Its vertices run bottom left, bottom right, top
    // right, top left in the sprite's own frame, before the mirroring.
    ASSERT_EQ(recorder->vertices.size(), 1u);
    const auto& v = recorder->vertices[0];
    // Bottom-left corner at world (1, 1) = pixel (740, 260); mirrored about the pivot, the
    // 2-unit-wide sprite spans x 540..740.
    EXPECT_NEAR(v[0].position.x, 740, 0.01);
    // World y = 1 is 100 pixels above the screen's middle at 360. Backend pixels count down from
    // the top, so that is 360 - 100 = 260, and the sprite's top edge, one unit higher, is at 160.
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
    // The view now spans x from 11.11 to 28.89, while the sprite ends at 0.5.
    cam->transform()->SetPosition({20, 0, -10});
    // Two frames out of view, so that an event repeated while nothing changes would appear as a
    // second invisible entry for frame 3.
    RunFrames(2);
    EXPECT_FALSE(r->isVisible());
    cam->transform()->SetPosition({9.3f, 0, -10});  // half width 8.89: the 1-unit sprite's edge at 0.5 is inside
    RunFrames(1);
    // Frame 1 shows the sprite, frame 2 loses it, frame 3 adds nothing and frame 4 has it back.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"visible@1", "invisible@2", "visible@4"}));
}

TEST_F(RenderTest, SwitchedOffRendererOrMaskedLayerIsInvisible) {
    Camera* cam = MakeCamera();
    auto* r = MakeSprite("thing", lh::test::MakeSprite("t"));
    auto* probe = r->gameObject()->AddComponent<VisibilityProbe>();
    RunFrames(1);
    // Switching the renderer off counts as becoming invisible, although its object stays active
    // and inside the view.
    r->SetEnabled(false);
    RunFrames(1);
    EXPECT_FALSE(r->isVisible());
    r->SetEnabled(true);
    RunFrames(1);
    EXPECT_TRUE(r->isVisible());
    r->gameObject()->SetLayer(5);
    // Clears bit 5 alone, so the camera still draws the other layers and loses just the one the
    // sprite has been moved to.
    cam->cullingMask = ~(1 << 5);
    RunFrames(1);
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(recorder->draws.empty());
    // A second camera that draws layer 5 makes it visible again: any camera counts.
    SceneObject* o = world().CreateObject("Second");
    o->transform()->SetPosition({0, 0, -10});
    // The mask has bit 5 and nothing else. The first camera still skips the sprite, so the
    // visibility found below can come from this one alone.
    o->AddComponent<Camera>()->cullingMask = 1 << 5;
    RunFrames(1);
    EXPECT_TRUE(r->isVisible());
    // One change a frame for five frames, so the events alternate without a gap or a repeat.
    EXPECT_EQ(probe->events,
              (std::vector<std::string>{"visible@1", "invisible@2", "visible@3", "invisible@4", "visible@5"}));
}

TEST_F(RenderTest, ScreenAndWorldPointsMapBothWaysOnManyScreens) {
    struct Case {
        int w, h;
        float size;
        Vec3 cam;
        Rect viewport;
        Vec2 pixel;
        Vec2 world;
    };
    // Screen points count from the bottom left, unlike the backend's pixels. In the portrait case
    // the half width is 5 * 720 / 1280 = 2.8125, so pixel (0, 0) seen from a camera at (2, -1) is
    // world (-0.8125, -6).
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
        // Screen size, camera size, viewport and position are all set anew for a case, and the
        // points are mapped without running a frame, so the mapping has to follow the current
        // values.
        Device::SetScreenSize(c.w, c.h);
        cam->orthographicSize = c.size;
        cam->rect = c.viewport;
        cam->transform()->SetPosition(c.cam);
        // The point's z is the distance in front of the camera: 10 from a camera at z = -10 gives
        // world z = 0. The way back returns the same 10.
        Vec3 w = cam->ScreenToWorldPoint({c.pixel.x, c.pixel.y, 10});
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        EXPECT_NEAR(w.z, 0, 1e-6);
        Vec3 p = cam->WorldToScreenPoint({c.world.x, c.world.y, 0});
        // The pixel tolerance is wider than the world one because a unit covers at least 72 pixels
        // in these cases, which enlarges the same rounding error.
        EXPECT_NEAR(p.x, c.pixel.x, 1e-2);
        EXPECT_NEAR(p.y, c.pixel.y, 1e-2);
        EXPECT_NEAR(p.z, 10, 1e-6);
    }
}

TEST_F(RenderTest, MinimumVisibleWidthGrowsTheViewOnNarrowScreensOnly) {
    // Height 10, at least 17.78 wide (a 16:9 view): 4:3 and 16:10 see more above and below,
    // 16:9 and wider keep the height and see more at the sides.
    struct Case {
        int w, h;
        float halfW, halfH;
    };
    const float minWidth = 10 * 16.0f / 9.0f;
    // On 1024 x 768 the width is held at 17.78, so the half height grows to 8.89 * 768 / 1024 =
    // 6.67. On 2340 x 1080 the height of 10 already gives a half width of 10.83, above the minimum
    // of 8.89, so nothing grows.
    const Case cases[] = {
        {1024, 768, minWidth / 2, minWidth / 2 * 768 / 1024},
        {1920, 1200, minWidth / 2, minWidth / 2 * 1200 / 1920},
        {1280, 720, minWidth / 2, 5},
        {2340, 1080, 5 * 2340.0f / 1080, 5},
        {2560, 1080, 5 * 2560.0f / 1080, 5},
    };
    Camera* cam = MakeCamera();
    cam->orthographicSize = 5;
    // Set once before the loop. The extents are worked out from the screen of the moment, so
    // changing the device's size is enough to go from one case to the next.
    cam->minVisibleWidth = minWidth;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Device::SetScreenSize(c.w, c.h);
        EXPECT_NEAR(cam->halfExtents().x, c.halfW, 1e-4);
        EXPECT_NEAR(cam->halfExtents().y, c.halfH, 1e-4);
        // The screen corner maps onto the grown view, so touches and drawing agree.
        Vec3 corner = cam->ScreenToWorldPoint({float(c.w), float(c.h), 10});
        EXPECT_NEAR(corner.x - cam->transform()->position().x, c.halfW, 1e-3);
        EXPECT_NEAR(corner.y - cam->transform()->position().y, c.halfH, 1e-3);
    }
}

TEST_F(RenderTest, RotatedCameraMapsThroughItsRotation) {
    // A square screen makes both half extents 5, so the result does not depend on which one the
    // rotation picks.
    Device::SetScreenSize(1000, 1000);
    Camera* cam = MakeCamera({0, 0, -10}, 5);
    cam->transform()->SetRotation(90);
    // The screen's right edge looks along the camera's local x, which is world +y.
    Vec3 w = cam->ScreenToWorldPoint({1000, 500, 0});
    // Pixel (1000, 500) is the middle of the right edge, local offset (5, 0). Turned by 90 degrees
    // that becomes (0, 5).
    EXPECT_NEAR(w.x, 0, 1e-4);
    EXPECT_NEAR(w.y, 5, 1e-4);
}

TEST_F(RenderTest, CamerasDrawByDepthIntoTheirViewports) {
    Camera* front = MakeCamera();
    // Created first but given the greater depth, so drawing in creation order would put the
    // viewports the wrong way round.
    front->depth = 2;
    front->rect = {0, 0, 0.5f, 1};
    SceneObject* o = world().CreateObject("Back");
    o->transform()->SetPosition({0, 0, -10});
    auto* back = o->AddComponent<Camera>();
    back->depth = -1;
    // A viewport is given in fractions of the screen from its bottom left. Starting at 0.5 with
    // height 0.5 is therefore the upper half, which becomes y = 0 and h = 360 in pixels counted
    // from the top.
    back->rect = {0, 0.5f, 1, 0.5f};
    RunFrames(1);
    ASSERT_EQ(recorder->viewports.size(), 2u);
    EXPECT_EQ(recorder->viewports[0].y, 0);  // upper half first (depth -1), top-left origin
    EXPECT_EQ(recorder->viewports[0].h, 360);
    EXPECT_EQ(recorder->viewports[1].w, 640);
    EXPECT_EQ(Camera::main(), front);
    // Camera::main() must pass over a disabled camera, and must not fall back on the enabled one
    // without the tag.
    front->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);  // the other one is not tagged
}

TEST_F(RenderTest, MeshDrawsItsTrianglesWithTheMaterialTint) {
    MakeCamera({0, 0, -10}, 3.6f);
    SceneObject* o = world().CreateObject("Water");
    auto* m = o->AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Opaque vertex colours, so the alpha of 0.5 found in the recorded vertex can only come from
    // the material: 1 * 0.5.
    mesh->colors = {Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{1, 0, 0, 1}};
    mesh->triangles = {0, 1, 2};
    m->SetMesh(mesh);
    auto mat = std::make_shared<Material>();
    mat->color = {1, 1, 1, 0.5f};
    m->SetMaterial(mat);
    RunFrames(1);
    ASSERT_EQ(recorder->draws, (std::vector<std::string>{"<none>"}));
    EXPECT_FLOAT_EQ(recorder->vertices[0][0].color.a, 0.5f);
    // World x = 1 is 100 pixels right of the middle: 640 + 100.
    EXPECT_NEAR(recorder->vertices[0][1].position.x, 740, 0.01);
    // Index 7 points past the three vertices. The whole mesh is left out rather than the one
    // triangle being read out of range, and the two frames that follow log a single warning.
    mesh->triangles = {0, 1, 7};  // broken: nothing drawn, said once
    RunFrames(2);
    EXPECT_TRUE(recorder->draws.empty());
    EXPECT_EQ(CountLogged(LogKind::Warning), 1);
}

TEST_F(RenderTest, AMeshMovedInPlaceEveryStepIsDrawnWithTheSameStorageTextureAndFreshBounds) {
    MakeCamera({0, 0, -10}, 3.6f);
    SceneObject* o = world().CreateObject("Surface");
    auto* m = o->AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    // Vertices 1 and 3 are the top corners at y = 1, and vertex 3 is the one whose pixel position
    // is followed below.
    mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    mesh->triangles = {0, 1, 2, 2, 1, 3};
    m->SetMesh(mesh);
    auto mat = std::make_shared<Material>();
    mat->texture = Texture::FromSize(1, 1, "water-colour");
    m->SetMaterial(mat);
    RunFrames(1);
    ASSERT_EQ(recorder->draws, (std::vector<std::string>{"water-colour"}));
    // Remembered to show that the update writes into the existing vector: a vector that
    // reallocated would give another address.
    const Vec3* storage = mesh->vertices.data();
    float before = recorder->vertices[0][3].position.y;

    // The surface rises by half a unit: 50 pixels at 100 per unit (the camera shows 7.2 units on 720).
    const Vec3 raised[] = {{0, 1.5f, 0}, {1, 0, 0}, {1, 1.5f, 0}};
    // Takes the first index, the new values and their count, so vertices 1 to 3 are replaced and
    // vertex 0 stays. Vertex 2 is given its old place again, since the range has no gaps.
    mesh->UpdateVertices(1, raised, 3);
    RunFrames(1);
    ASSERT_EQ(recorder->draws, (std::vector<std::string>{"water-colour"}));
    EXPECT_NEAR(recorder->vertices[0][3].position.y, before - 50, 0.01);
    EXPECT_EQ(mesh->vertices.data(), storage) << "updated in place";
    EXPECT_EQ(m->material.get()->texture.get(), mat->texture.get());
    Rect bounds;
    // WorldBounds reports by its return value whether there are bounds at all, so that is asserted
    // before the rectangle is read.
    ASSERT_TRUE(m->WorldBounds(bounds));
    EXPECT_NEAR(bounds.h, 1.5f, 1e-5) << "bounds follow the moved vertices";

    // Moved off screen, the renderer is culled; a range past the end is cut, not written past.
    const Vec3 away[] = {{50, 50, 0}, {50, 51, 0}, {51, 50, 0}, {51, 51, 0}, {99, 99, 0}};
    // Five vertices for a mesh of four: the one at (99, 99) is dropped. The other four lie around
    // (50, 50), far beyond the view's half width of 6.4, which is what empties the next frame.
    mesh->UpdateVertices(0, away, 5);
    EXPECT_EQ(mesh->vertices.size(), 4u);
    RunFrames(1);
    EXPECT_TRUE(recorder->draws.empty());
    EXPECT_FALSE(m->isVisible());
}

// Geometry kept from earlier frames must draw exactly what computing it afresh draws, after
// each kind of change a frame can bring.
TEST_F(RenderTest, ReusedGeometryDrawsTheSamePixelsAsFreshGeometry) {
    constexpr int kW = 160, kH = 90;
    // The device's size has to match the surface, because the cameras work out their pixels from
    // it.
    Device::SetScreenSize(kW, kH);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    // Replaces the recorder, which this test does not use: it compares the finished pixels, so
    // whatever is kept between the scene and the surface is covered.
    RenderSystem::Get()->SetBackend(std::make_unique<SdlRenderBackend>(sdl));

    SDL_Surface* texels = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 64; ++i)
        static_cast<Uint32*>(texels->pixels)[i] =
            SDL_MapRGBA(texels->format, Uint8(i * 4), Uint8(255 - i * 3), 90, 255);
    std::shared_ptr<Texture> texture = Texture::FromSurface(texels, "ground");

    // Four units on 90 pixels make 22.5 pixels a unit, and the view is 7.11 units wide. The ground
    // from -4 to 4 reaches past both sides.
    Camera* camera = MakeCamera({0, 0, -10}, 2);
    // Ground: a strip of textured, vertex-coloured triangles, as terrain is.
    auto* ground = world().CreateObject("Ground")->AddComponent<MeshRenderer>();
    auto groundMesh = std::make_shared<Mesh>();
    for (int i = 0; i <= 40; ++i) {
        // 41 columns 0.2 units apart. Column i holds two vertices, the top at index 2i and the
        // bottom at 2i + 1, and uv and colours are pushed in the same order so the three lists
        // stay in step.
        float x = -4 + 0.2f * static_cast<float>(i), top = -0.5f + 0.3f * std::sin(static_cast<float>(i));
        groundMesh->vertices.push_back({x, top, 0});
        groundMesh->vertices.push_back({x, -2, 0});
        groundMesh->uv.push_back({static_cast<float>(i) / 40, 1});
        groundMesh->uv.push_back({static_cast<float>(i) / 40, 0});
        groundMesh->colors.push_back({1, 1, 1, 1});
        groundMesh->colors.push_back({0.6f, 0.5f, 0.4f, 1});
        if (i < 40) {
            // Joins column i to the next with two triangles, for i = 0 the indices 0 1 2 and 2 1
            // 3. The last column has no neighbour, hence the check before it.
            int a = 2 * i;
            groundMesh->triangles.insert(groundMesh->triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }
    ground->SetMesh(groundMesh);
    auto groundMaterial = std::make_shared<Material>();
    groundMaterial->texture = texture;
    ground->SetMaterial(groundMaterial);
    // Water: untextured, its vertices moved in place.
    auto* water = world().CreateObject("Water")->AddComponent<MeshRenderer>();
    auto waterMesh = std::make_shared<Mesh>();
    waterMesh->vertices = {{-1, 0, 0}, {-1, 0.6f, 0}, {1, 0, 0}, {1, 0.6f, 0}};
    waterMesh->triangles = {0, 1, 2, 2, 1, 3};
    water->SetMesh(waterMesh);
    // Half transparent, so what lies behind the water is part of the picture and a wrong order or
    // a stale backdrop changes its pixels.
    water->color = {0.2f, 0.4f, 1, 0.5f};
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = {0, 0, 8, 8};
    // Eight texels at 10 a unit make a sprite 0.8 units wide, which is 18 pixels here.
    sprite->pixelsPerUnit = 10;
    SpriteRenderer* star = MakeSprite("Star", sprite, {0.5f, 0.8f, 0});
    star->transform()->SetRotation(20);
    // Left unrotated while the star is turned, so level and turned sprites are both compared.
    SpriteRenderer* box = MakeSprite("Box", sprite, {-1.2f, 1, 0});
    // Grass: a sprite repeated along the ground's top line.
    auto* grass = world().CreateObject("Grass")->AddComponent<SpriteStrip>();
    grass->sprite.asset = sprite;
    grass->tileWidth = 0.5f;
    for (int i = 0; i <= 12; ++i)
        grass->points.push_back({-3 + 0.5f * static_cast<float>(i), 0.2f * std::cos(static_cast<float>(i))});

    // SDL may hold back draw commands, so they are flushed before the surface is read. The copy is
    // needed because the next draw writes to the same surface. Rows are taken as kW pixels with no
    // padding, which holds for 32-bit pixels.
    auto pixels = [&] {
        SDL_RenderFlush(sdl);
        auto* px = static_cast<const Uint32*>(target->pixels);
        return std::vector<Uint32>(px, px + kW * kH);
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on one another: a change stays in place for the ones after it. The step with
    // no change is the one where kept geometry can be used throughout.
    const Step steps[] = {
        {"first frame", [] {}},
        {"nothing changes", [] {}},
        {"the camera pans",
         [&] {
             // Objects stay where they are and only the view moves, so anything kept in screen
             // pixels would be out of date.
             camera->transform()->Translate({0.3f, 0.1f, 0});
         }},
        {"the ground's tint changes",
         [&] {
             ground->color = {1, 0.7f, 0.7f, 1};
         }},
        {"the material's colour changes",
         [&] {
             // Changes the material and not the renderer that uses it, so the renderer has to
             // notice a change in an object it merely refers to.
             groundMaterial->color = {0.8f, 1, 0.8f, 1};
         }},
        {"the water moves in place",
         [&] {
             const Vec3 raised[] = {{-1, 0.9f, 0}, {1, 0, 0}, {1, 0.2f, 0}};
             // Replaces vertices 1 to 3 and leaves vertex 0, tilting the water's surface.
             waterMesh->UpdateVertices(1, raised, 3);
         }},
        {"the ground is moved and a sprite turns",
         [&] {
             ground->transform()->Translate({-0.4f, 0.2f, 0});
             star->transform()->SetRotation(65);
         }},
        {"the grass line is raised",
         [&] {
             // Writes straight into the points without telling the strip, whose kept geometry must
             // still be found stale.
             for (Vec2& p : grass->points) p.y += 0.3f;
         }},
        {"the grass is tinted",
         [&] {
             grass->color = {0.7f, 1, 0.3f, 1};
         }},
        {"a sprite is mirrored and tinted",
         [&] {
             box->flipX = true;
             box->color = {1, 1, 1, 0.4f};
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Renderer::SetGeometryReuse(true);
        // Runs a frame with reuse on. This has to come before the fresh draw, so that the geometry
        // under test was kept before the step's change.
        RunFrames(1);
        std::vector<Uint32> reused = pixels();
        Renderer::SetGeometryReuse(false);
        // Draws again without running a frame: the scene does not move on, and the two pictures
        // differ only if the reused geometry does.
        RenderSystem::Get()->Draw();
        std::vector<Uint32> fresh = pixels();
        // The switch is static and outlives the loop and the test, so it is put back to on.
        Renderer::SetGeometryReuse(true);
        int differing = 0;
        // Compares whole 32-bit pixels with no tolerance, so even a rounding difference of one
        // level counts.
        for (size_t i = 0; i < reused.size(); ++i) differing += reused[i] != fresh[i];
        EXPECT_EQ(differing, 0);
        EXPECT_GT(std::set<Uint32>(reused.begin(), reused.end()).size(), 20u) << "the frame shows the scene";
    }
    // The backend draws through the renderer, and the renderer into the surface, so they go in
    // that order.
    RenderSystem::Get()->SetBackend(nullptr);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

TEST(TextureTest, AOneColourTextureHoldsThatColourWhenPixelsAreWanted) {
    auto sizeOnly = Texture::FromColor({0.2f, 0.4f, 0.6f, 0.5f}, "water");
    // Checked only where pixels are not wanted, since an earlier test in the same process may have
    // left video running. The size of 1 x 1 holds either way.
    if (!Texture::PixelsWanted()) { EXPECT_EQ(sizeOnly->pixels(), nullptr) << "headless: the size only"; }
    EXPECT_EQ(sizeOnly->width(), 1);
    EXPECT_EQ(sizeOnly->height(), 1);
    // True if video was not running yet. The test then starts it and must stop it again at the
    // end, so later tests find the state they expect.
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // the dummy driver
    // The alpha of 1.5 lies outside the range on purpose. Held to 1 it becomes 255, while an
    // unchecked conversion to a byte could not hold 1.5 * 255 = 382.
    auto t = Texture::FromColor({0.2f, 0.4f, 0.6f, 1.5f}, "water");
    ASSERT_NE(t->pixels(), nullptr);
    Uint8 r, g, b, a;
    SDL_GetRGBA(*static_cast<Uint32*>(t->pixels()->pixels), t->pixels()->format, &r, &g, &b, &a);
    // 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153 exactly, so no rounding rule comes into it.
    EXPECT_EQ(r, 51);
    EXPECT_EQ(g, 102);
    EXPECT_EQ(b, 153);
    EXPECT_EQ(a, 255) << "channels are held to [0, 1]";
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

class AtlasTest : public RenderTest {
protected:
    // Writes a page with nothing drawn on it, for tests that look only at names and rectangles.
    // The folders are created first because saving does not make them.
    void WritePng(const std::string& path, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        auto full = contentDir() / path;
        std::filesystem::create_directories(full.parent_path());
        ASSERT_EQ(IMG_SavePNG(s, full.string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    // Puts the given JSON entries into an atlas whose page is name.png beside it. The size is
    // written as 256 x 128 whatever the picture measures, so uv expectations are worked out from
    // that.
    void WriteAtlas(const std::string& name, const std::string& sprites) {
        WriteContent("atlases/" + name + ".atlas.json",
                     R"({"texture": ")" + name + R"(.png", "size": [256, 128], "sprites": [)" + sprites + "]}");
    }
};

TEST_F(AtlasTest, SpritesResolveByNameAcrossAtlasesInContent) {
    WritePng("atlases/truck.png", 256, 128);
    WritePng("atlases/world.png", 256, 128);
    WriteAtlas("truck", R"({"name": "wheel", "rect": [64, 32, 96, 64], "pivot": [0.5, 0.25], "ppu": 50})");
    // Has a wheel as well, with another rectangle, so the lookup by bare name has two candidates
    // and the result tells which was taken.
    WriteAtlas("world", R"({"name": "cloud", "rect": [0, 0, 10, 10]}, {"name": "wheel", "rect": [0, 0, 1, 1]})");
    WriteContent("scenes/s.scene.json", R"({"objects": [
        {"name": "W", "components": [{"type": "SpriteRenderer", "sprite": "wheel", "color": "#FF000080", "sortingOrder": 2}]},
        {"name": "C", "components": [{"type": "SpriteRenderer", "sprite": "world/cloud", "flipY": true}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("s"));
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
    auto* w = world().Find("W")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(w->sprite);
    EXPECT_EQ(w->sprite->texture->name(), "atlases/truck.png");  // the first atlas in name order wins
    // 50 pixels a unit, from the entry's ppu: 96 x 64 pixels are 1.92 x 1.28 units.
    EXPECT_EQ(w->sprite->Size(), (Vec2{96 / 50.0f, 64 / 50.0f}));
    Rect local = w->sprite->LocalBounds();
    // A pivot a quarter of the way up leaves 0.25 * 1.28 = 0.32 units below the object's position.
    EXPECT_FLOAT_EQ(local.y, -0.25f * 64 / 50.0f);
    Rect uv = w->sprite->UvRect();
    // The rectangle starts at x = 64 of 256, and its height is 64 of 128.
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.h, 0.5f);
    EXPECT_FLOAT_EQ(w->color.r, 1);
    // The last two digits of the colour are the alpha: hexadecimal 80 is 128, so 128 / 255.
    EXPECT_NEAR(w->color.a, 128 / 255.0f, 1e-6);
    EXPECT_TRUE(world().Find("C")->GetComponent<SpriteRenderer>()->flipY);
    // A name with the atlas in front skips the search order: this is the 1 x 1 wheel of the second
    // atlas, not the one the scene took.
    EXPECT_EQ(Atlas::FindSprite("world/wheel")->rect.w, 1);
    EXPECT_EQ(Atlas::FindSprite("nothing"), nullptr);
}

TEST_F(AtlasTest, BrokenEntriesAreSkippedAndAMissingPageDrawsNothingOnce) {
    // Three entries: a usable one, one of zero width and one without a name. The page lost.png is
    // not written, so the atlas has sprites but no picture.
    WriteAtlas(
        "lost",
        R"({"name": "good", "rect": [0, 0, 8, 8]}, {"name": "bad", "rect": [0, 0, 0, 8]}, {"rect": [1, 1, 1, 1]})");
    auto atlas = Atlas::Get("lost");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->sprites().size(), 1u);
    EXPECT_TRUE(LoggedContaining("\"bad\""));
    EXPECT_TRUE(LoggedContaining("page \"atlases/lost.png\" is missing"));
    MakeCamera();
    // Two renderers on the same page over three frames are six chances to warn, and the count at
    // the end allows one.
    MakeSprite("one", atlas->Find("good"));
    MakeSprite("two", atlas->Find("good"));
    RunFrames(3);
    EXPECT_TRUE(recorder->draws.empty());
    int said = 0;
    for (auto& line : Logged(LogKind::Warning)) said += line.find("has no texture") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// Pages loaded while a window could show them: PNG pages decode on the texture workers.
// A backend that says it has pixels and records which textures it was asked to ready.
class PreparingBackend final : public RenderBackend {
public:
    std::vector<std::string> prepared;
    // Set once a texture arrives with its pixels still pending, and not reset after that, so a
    // single early call anywhere in the test is noticed.
    bool pendingWhenPrepared = false;
    void BeginFrame(int, int) override {}
    void BeginCamera(const PixelRect&, CameraClearFlags, Color) override {}
    void DrawTriangles(const Texture*, BlendMode, const RenderVertex*, int, const int*, int) override {}
    void EndFrame() override {}
    // Tells the render system that this backend wants pictures, which RecordingBackend does not
    // do.
    bool HasPixels() const override { return true; }
    void Prepare(const Texture& t) override {
        prepared.push_back(t.name());
        pendingWhenPrepared = pendingWhenPrepared || t.pixelsPending();
    }
};

// Runs with SDL's video started and a backend that wants pixels. The recorder set by the base
// SetUp is replaced here and must not be used.
class DeferredPageTest : public AtlasTest {
protected:
    void SetUp() override {
        AtlasTest::SetUp();
        // Taken before the start, as it decides whether TearDown may stop video again.
        started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // the dummy driver
        auto b = std::make_unique<PreparingBackend>();
        backend = b.get();
        RenderSystem::Get()->SetBackend(std::move(b));
    }
    // Goes back in reverse: the decoder is finished while video still runs, video is stopped only
    // if this fixture started it, and the world goes last.
    void TearDown() override {
        TextureDecoder::Finish(nullptr);
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        AtlasTest::TearDown();
    }
    // A page whose every texel differs, with partial alpha: RGBA, or RGB without alpha.
    void WritePatternPng(const std::string& path, int w, int h, bool alpha) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, alpha ? 32 : 24,
                                                        alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Addresses bytes through pitch and pixel size, because a 24-bit row is 3 bytes a
                // pixel and may be padded at its end.
                Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
                // The casts keep the low byte, so the values wrap around over the page instead of
                // stopping at 255.
                p[0] = static_cast<Uint8>(x * 7 + y);
                p[1] = static_cast<Uint8>(y * 5 + x / 3);
                p[2] = static_cast<Uint8>((x ^ y) * 3);
                if (alpha) p[3] = static_cast<Uint8>((x + y * 2) % 256);
            }
        auto full = contentDir() / path;
        std::filesystem::create_directories(full.parent_path());
        ASSERT_EQ(IMG_SavePNG(s, full.string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    // The texture's pixels as R, G, B, A bytes, whatever its surface's format.
    static std::vector<Uint8> Rgba(const Texture& t) {
        SDL_Surface* px = t.pixels();
        // No pixels gives an empty list, which compares unequal to a real page instead of crashing
        // the test.
        if (!px) return {};
        // Converts to one byte order first, so a page decoded as RGB and one decoded as RGBA can
        // be compared byte for byte.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(px, SDL_PIXELFORMAT_RGBA32, 0);
        std::vector<Uint8> out;
        for (int y = 0; y < c->h; ++y) {
            // Copied row by row, leaving out any padding between the rows.
            const Uint8* row = static_cast<const Uint8*>(c->pixels) + y * c->pitch;
            out.insert(out.end(), row, row + c->w * 4);
        }
        SDL_FreeSurface(c);
        return out;
    }
    // Each object's name, sprite and page.
    std::vector<std::string> Describe() {
        std::vector<std::string> out;
        world().ForEachObject([&](SceneObject* o) {
            auto* r = o->GetComponent<SpriteRenderer>();
            // For example W:wheel@atlases/truck.png. An object without a sprite gives its name and
            // a bare colon, so the list can be made for any scene.
            out.push_back(o->name() + ":" + (r && r->sprite ? r->sprite->name + "@" + r->sprite->texture->name() : ""));
        });
        return out;
    }
    // Runs frames until the load is done (the workers run on the wall clock).
    void Await(const std::shared_ptr<SceneLoadOperation>& op, const std::function<void()>& eachFrame = {}) {
        // The bound makes a load that does not finish fail the test after 5000 rounds, at least
        // five seconds, instead of hanging it.
        for (int i = 0; i < 5000 && !op->IsDone(); ++i) {
            RunFrames(1);
            if (eachFrame) eachFrame();
            // Gives the worker threads real time. Frames alone pass much faster than a page
            // decodes.
            SDL_Delay(1);
        }
        ASSERT_TRUE(op->IsDone());
    }
    bool started = false;
    PreparingBackend* backend = nullptr;
};

TEST_F(DeferredPageTest, AnAsynchronousLoadDecodesPagesOnWorkersIntoTheSceneASynchronousLoadMakes) {
    WritePatternPng("atlases/truck.png", 256, 128, true);
    // Written without alpha, so the comparison also covers a page whose surface has three
    // channels.
    WritePatternPng("atlases/world.png", 96, 64, false);
    WritePatternPng("atlases/aaa.png", 64, 64, true);  // searched first by name, never drawn
    WriteAtlas("aaa", R"({"name": "other", "rect": [0, 0, 8, 8]})");
    WriteAtlas("truck", R"({"name": "wheel", "rect": [64, 32, 96, 64]}, {"name": "hub", "rect": [0, 0, 16, 16]})");
    WriteAtlas("world", R"({"name": "cloud", "rect": [0, 0, 10, 10]})");
    WriteContent("scenes/s.scene.json", R"({"objects": [
        {"name": "W", "components": [{"type": "SpriteRenderer", "sprite": "wheel"}]},
        {"name": "H", "components": [{"type": "SpriteRenderer", "sprite": "truck/hub"}]},
        {"name": "C", "components": [{"type": "SpriteRenderer", "sprite": "world/cloud"}]}]})");
    WriteContent("scenes/empty.scene.json", R"({"objects": []})");

    // Before: decoded with SDL_image inside the load.
    std::map<std::string, std::vector<Uint8>> reference;
    // Decodes the two drawn pages straight from their bytes, apart from any scene or worker, as
    // the yardstick for both kinds of load.
    for (const char* page : {"atlases/truck.png", "atlases/world.png"}) {
        auto bytes = ResourceStore::ReadBytes(page);
        ASSERT_TRUE(bytes);
        auto t = Texture::FromBytes(*bytes, page, true);
        ASSERT_TRUE(t);
        reference[page] = Rgba(*t);
    }
    ASSERT_TRUE(SceneManager::LoadSceneNow("s"));
    // The scene as the synchronous load makes it. The asynchronous one has to give the same list.
    const std::vector<std::string> expected = Describe();
    for (const char* name : {"W", "C"}) {
        const Texture& t = *world().Find(name)->GetComponent<SpriteRenderer>()->sprite->texture;
        EXPECT_EQ(Rgba(t), reference[t.name()]) << "a synchronous load's page, finished when it is needed";
    }

    // Leaves the scene first, so its sprites no longer hold the pages when the cache is cleared.
    ASSERT_TRUE(SceneManager::LoadSceneNow("empty"));
    ResourceStore::ClearCache();  // new pages, decoded again
    RunFrames(2);
    // Forgets the pages readied for the synchronous load. What is listed from here on belongs to
    // the asynchronous one.
    backend->prepared.clear();
    std::vector<std::string> preparedAtEntry;
    // Copies the list at the moment the scene enters. Reading it after the load would not show
    // whether a page was readied too late.
    int id = SceneManager::sceneLoaded().Add([&](Scene*) { preparedAtEntry = backend->prepared; });
    auto op = SceneManager::LoadSceneAsync("s");
    ASSERT_NE(op, nullptr);
    // Would become true if the load reported itself done in a frame that still had pages waiting
    // in the decoder.
    bool doneWhileBusy = false;
    Await(op, [&] { doneWhileBusy = doneWhileBusy || (op->IsDone() && TextureDecoder::Pending() > 0); });
    // The handler refers to a local of this test, so it must be gone before the test returns.
    SceneManager::sceneLoaded().Remove(id);
    EXPECT_FALSE(doneWhileBusy);
    EXPECT_EQ(Describe(), expected);
    // Workers may finish in either order, so the names are sorted before they are compared.
    std::sort(preparedAtEntry.begin(), preparedAtEntry.end());
    EXPECT_EQ(preparedAtEntry, (std::vector<std::string>{"atlases/truck.png", "atlases/world.png"}))
        << "every page the scene draws is decoded, installed and uploaded before it enters";
    EXPECT_FALSE(backend->pendingWhenPrepared);
    // H is on the truck page together with W, so the page is in use by two sprites yet appears
    // once in the list above.
    for (const char* name : {"W", "H", "C"}) {
        const Texture& t = *world().Find(name)->GetComponent<SpriteRenderer>()->sprite->texture;
        EXPECT_FALSE(t.pixelsPending()) << name;
        EXPECT_EQ(Rgba(t), reference[t.name()]) << name << ": the same pixels as SDL_image's";
    }
    EXPECT_TRUE(Atlas::Get("aaa")->texture()->pixelsPending()) << "a page no sprite was taken from is not decoded";
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
}

TEST_F(DeferredPageTest, ADamagedPageOrASceneChangeDuringADecodeIsLoggedAndSafe) {
    // A large page, about a million texels, so that its decode is likely to be still under way
    // when the scene is dropped.
    WritePatternPng("atlases/big.png", 1024, 1024, true);
    WriteAtlas("big", R"({"name": "sky", "rect": [0, 0, 64, 64]})");
    // A good header over damaged picture data.
    WritePatternPng("atlases/bent.png", 64, 64, true);
    {
        auto bytes = *ResourceStore::ReadBytes("atlases/bent.png");
        // Flips bits in one byte out of seven from offset 60 on. A PNG's signature and header
        // chunk end at byte 33, so the size can still be read while the picture data no longer
        // decodes.
        for (size_t i = 60; i < bytes.size(); i += 7) bytes[i] ^= 0x5a;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the page is read again.
        std::ofstream(contentDir() / "atlases/bent.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    WriteAtlas("bent", R"({"name": "bolt", "rect": [0, 0, 8, 8]})");
    WriteContent("scenes/sky.scene.json",
                 R"({"objects": [{"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "big/sky"}]}]})");
    WriteContent("scenes/bent.scene.json",
                 R"({"objects": [{"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "bent/bolt"}]}]})");
    WriteContent("scenes/empty.scene.json", R"({"objects": []})");
    MakeCamera();

    // The big page is abandoned while it decodes: the load is dropped for another scene.
    {
        // The handle lives in this block, so the test itself no longer holds the load when the
        // world is reset.
        auto op = SceneManager::LoadSceneAsync("sky");
        RunFrames(2);
        // The load waits at 0.9 with one page outstanding: the scene is not let in before its
        // picture is there.
        ASSERT_FLOAT_EQ(op->Progress(), 0.9f);
        EXPECT_EQ(TextureDecoder::Pending(), 1u);
    }
    World::Reset();  // drops the held load with its objects
    ASSERT_TRUE(SceneManager::LoadSceneNow("empty"));
    // Repeats until a pass frees nothing more, so the abandoned page is not kept by the store.
    while (ResourceStore::ReleaseUnused() > 0) {}
    for (int i = 0; i < 5000 && TextureDecoder::Pending() > 0; ++i) {
        RunFrames(1);
        SDL_Delay(1);
    }
    EXPECT_EQ(TextureDecoder::Pending(), 0u) << "a page nobody holds leaves the queue";

    auto op = SceneManager::LoadSceneAsync("bent");
    // The damaged page must not hold the load back: Await fails if the load is not done within its
    // bound.
    Await(op);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "bent") << "the load finishes";
    EXPECT_TRUE(LoggedContaining("\"atlases/bent.png\" could not be decoded"));
    auto* r = world().Find("B")->GetComponent<SpriteRenderer>();
    // The texture stays in place without a picture, so the sprite still has something valid to
    // point at.
    EXPECT_EQ(r->sprite->texture->pixels(), nullptr);
    EXPECT_EQ(r->sprite->texture->width(), 64) << "its size is the header's";
    RunFrames(2);  // and drawing it draws nothing
}

// SDL's software renderer drawing into a surface: no window needed.
class SdlBackendTest : public ::testing::Test {
protected:
    // Small enough to work out probe positions by hand. The camera's viewport covers the whole
    // target unless a test gives another.
    static constexpr int kW = 64, kH = 48;
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // 8 x 8 texels: four quadrants of different colours, the bottom-right one half transparent.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Numbers the quadrants: 1 for the right half plus 2 for the lower half. Texel (5,
                // 6) gives 3, the half-transparent yellow one.
                int q = (x >= 4 ? 1 : 0) + (y >= 4 ? 2 : 0);
                const Uint8 rgba[4][4] = {
                    {250, 20, 20, 255}, {20, 250, 20, 255}, {20, 20, 250, 255}, {240, 240, 20, 128}};
                px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, rgba[q][0], rgba[q][1], rgba[q][2], rgba[q][3]);
            }
        texture = Texture::FromSurface(s, "quadrants");
    }
    void TearDown() override {
        // The renderer draws into the surface, so it has to go first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // The defaults let a case name only what is special about it, in the order of the fields:
    // place and size, angle, uv, colour, textured, mirrored.
    struct Quad {
        float x, y, w, h;  // target pixels, top-left
        float angle = 0;  // degrees, about the centre
        Rect uv{0, 0, 1, 1};
        Color color = Color::White();
        bool textured = true;
        bool mirrorX = false;
    };
    // Draws the quads as one batch on a grey background; returns the target's pixels.
    std::vector<Uint32> Draw(SdlRenderBackend& backend, const std::vector<Quad>& quads) {
        backend.BeginFrame(kW, kH);
        backend.BeginCamera({0, 0, kW, kH}, CameraClearFlags::SolidColor, Color{0.5f, 0.5f, 0.5f, 1});
        SpriteBatch batch(&backend);
        for (const Quad& q : quads) {
            // Pixels count downwards, so a positive angle turns the quad clockwise on the target.
            float c = std::cos(q.angle * kDeg2Rad), s = std::sin(q.angle * kDeg2Rad);
            Vec2 mid{q.x + q.w / 2, q.y + q.h / 2};
            // Mirroring swaps the left and right corners while the uv stays the same, so the
            // texture runs from right to left over the same area.
            float l = q.mirrorX ? q.w / 2 : -q.w / 2, r = -l;
            // The order SpriteBatch expects: bottom left, bottom right, top right, top left. The
            // bottom has the greater y here.
            Vec2 local[4] = {{l, q.h / 2}, {r, q.h / 2}, {r, -q.h / 2}, {l, -q.h / 2}};
            Vec2 corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = {mid.x + c * local[i].x - s * local[i].y, mid.y + s * local[i].x + c * local[i].y};
            batch.AddQuad(q.textured ? texture.get() : nullptr, BlendMode::Alpha, corners, q.uv, q.color);
        }
        // The batch hands over what it has gathered only now, so this must come before EndFrame.
        batch.Flush();
        backend.EndFrame();
        SDL_RenderFlush(renderer);
        auto* px = static_cast<Uint32*>(target->pixels);
        return std::vector<Uint32>(px, px + kW * kH);
    }
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::shared_ptr<Texture> texture;
};

TEST_F(SdlBackendTest, UnrotatedRectanglesAreCopiedAndTheRestGoesToGeometry) {
    struct Case {
        const char* name;
        Quad quad;
        // How the backend should have drawn the quad: as a rectangle copy, as a colour fill, as
        // triangles through SDL's geometry call, or not at all.
        int copies, fills, geometryTriangles, culled;
    };
    // A copy needs level edges and a source rectangle on whole texels. A uv of 0.5 on 8 texels is
    // 4 and fits, 0.1 is 0.8 and does not. Half a turn still is a copy, since it amounts to
    // flipping both ways, while a quarter turn goes to geometry.
    const Case cases[] = {
        {"sprite at its own size", {8, 8, 8, 8}, 1, 0, 0, 0},
        {"scaled, tinted, translucent", {4, 4, 32, 24, 0, {0, 0, 1, 1}, {1, 0.5f, 0.2f, 0.6f}}, 1, 0, 0, 0},
        {"mirrored", {8, 8, 16, 16, 0, {0, 0, 1, 1}, Color::White(), true, true}, 1, 0, 0, 0},
        {"turned half a circle", {8, 8, 16, 16, 180}, 1, 0, 0, 0},
        {"atlas cell", {8, 8, 16, 16, 0, {0.5f, 0, 0.5f, 0.5f}}, 1, 0, 0, 0},
        {"turned a quarter", {8, 8, 16, 16, 90}, 0, 0, 2, 0},
        {"turned 30 degrees", {8, 8, 16, 16, 30}, 0, 0, 2, 0},
        {"uvs between texels", {8, 8, 16, 16, 0, {0.1f, 0, 0.5f, 0.5f}}, 0, 0, 2, 0},
        {"untextured", {8, 8, 16, 16, 0, {0, 0, 1, 1}, {0, 0, 1, 0.5f}, false}, 0, 1, 0, 0},
        {"untextured and turned", {8, 8, 16, 16, 45, {0, 0, 1, 1}, {0, 0, 1, 1}, false}, 0, 0, 2, 0},
        {"off the viewport", {kW + 10, 8, 16, 16}, 0, 0, 0, 1},
        {"far bigger than the viewport", {-4000, -3000, 8000, 6000}, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new backend for a case, so nothing kept for an earlier quad can change how this one is
        // drawn.
        SdlRenderBackend backend(renderer);
        Draw(backend, {c.quad});
        EXPECT_EQ(backend.counts().copies, c.copies);
        EXPECT_EQ(backend.counts().fills, c.fills);
        EXPECT_EQ(backend.counts().geometryTriangles, c.geometryTriangles);
        EXPECT_EQ(backend.counts().culled, c.culled);
    }
}

TEST_F(SdlBackendTest, CopiesShowTheRightTexelsTintsAndOrder) {
    struct Probe {
        // Pixels from the target's top left, and the colour expected there, within the tolerance
        // used below.
        int x, y;
        Uint8 r, g, b;
    };
    struct Case {
        const char* name;
        // Handed over together, so the order case checks that copies and triangles within one
        // batch are not sorted apart.
        std::vector<Quad> quads;  // one batch
        std::vector<Probe> probes;
    };
    // Grey background 128; the half-transparent yellow quadrant over it is (184, 184, 74).
    const Case cases[] = {
        {"own size",
         {{8, 8, 8, 8}},
         {{9, 9, 250, 20, 20}, {14, 9, 20, 250, 20}, {9, 14, 20, 20, 250}, {14, 14, 184, 184, 74}}},
        {"tinted and translucent", {{4, 4, 16, 16, 0, {0, 0, 1, 1}, {1, 0.5f, 0.25f, 0.75f}}}, {{6, 6, 220, 40, 36}}},
        {"mirrored",
         {{8, 8, 16, 16, 0, {0, 0, 1, 1}, Color::White(), true, true}},
         {{10, 10, 20, 250, 20}, {22, 10, 250, 20, 20}, {10, 22, 184, 184, 74}, {22, 22, 20, 20, 250}}},
        {"half a turn",
         {{8, 8, 16, 16, 180}},
         {{10, 10, 184, 184, 74}, {22, 10, 20, 20, 250}, {10, 22, 20, 250, 20}, {22, 22, 250, 20, 20}}},
        {"atlas cell", {{8, 8, 16, 16, 0, {0.5f, 0.5f, 0.5f, 0.5f}}}, {{16, 16, 184, 184, 74}}},
        {"cut to the viewport",
         {{-40, -30, 160, 120}},
         {{20, 15, 250, 20, 20}, {55, 15, 20, 250, 20}, {20, 40, 20, 20, 250}, {55, 40, 184, 184, 74}}},
        {"untextured", {{8, 8, 16, 16, 0, {0, 0, 1, 1}, {0, 0, 1, 0.5f}, false}}, {{16, 16, 64, 64, 191}}},
        // A turned quad between two rectangles of one batch keeps its place.
        {"order",
         {{0, 0, 24, 24}, {12, 12, 24, 24, 30}, {20, 8, 24, 24, 0, {0, 0, 1, 1}, {0.2f, 1, 1, 1}}},
         {{14, 20, 20, 20, 250}, {26, 14, 50, 20, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlRenderBackend backend(renderer);
        Draw(backend, c.quads);
        // The second frame draws the stretches the first one kept.
        std::vector<Uint32> px = Draw(backend, c.quads);
        // Makes sure the case went through a copy or a fill, as the colours alone would also match
        // if everything had been drawn as triangles.
        EXPECT_GT(backend.counts().copies + backend.counts().fills, 0);
        // The tinted case by numbers: red texel (250, 20, 20) times (1, 0.5, 0.25) is (250, 10,
        // 5). At alpha 0.75 over grey 128 that gives 187.5 + 32, 7.5 + 32 and 3.75 + 32, about
        // (220, 40, 36).
        for (const Probe& p : c.probes) {
            Uint8 r, g, b;
            SDL_GetRGB(px[p.y * kW + p.x], target->format, &r, &g, &b);
            // Levels out of 255, enough for rounding in blending and scaling, yet far less than
            // the distance between the quadrants' colours.
            const int tolerance = 12;
            EXPECT_TRUE(std::abs(r - p.r) <= tolerance && std::abs(g - p.g) <= tolerance &&
                        std::abs(b - p.b) <= tolerance)
                << "at " << p.x << "," << p.y << ": " << int(r) << " " << int(g) << " " << int(b);
        }
    }
}

TEST_F(SdlBackendTest, AnUploadedPageKeepsNoCpuCopyYetDrawsAndGivesBackTheSamePixels) {
    auto bytes = [](const Texture& t) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(t.pixels(), SDL_PIXELFORMAT_RGBA32, 0);
        std::vector<Uint8> out(static_cast<Uint8*>(c->pixels), static_cast<Uint8*>(c->pixels) + c->pitch * c->h);
        SDL_FreeSurface(c);
        return out;
    };
    // Taken before a backend has seen the texture, as the measure for the pixels handed back at
    // the end.
    const std::vector<Uint8> original = bytes(*texture);
    // Straight, stretched (kept from the second frame on), the opaque quadrant copied
    // plainly, a tinted stretch and a turned quad through geometry.
    const std::vector<Quad> quads = {{2, 2, 8, 8},
                                     {12, 2, 24, 20},
                                     {40, 2, 8, 8, 0, {0, 0, 0.5f, 0.5f}},
                                     {40, 12, 12, 10, 0, {0, 0, 0.5f, 0.5f}},
                                     {2, 24, 20, 20, 0, {0.5f, 0, 0.5f, 1}, {0.6f, 1, 0.8f, 0.7f}},
                                     {30, 26, 16, 16, 30}};
    // Three frames, because a stretch is kept from the second one on: the last picture and the
    // last counts are those of the settled state.
    auto frames = [&](SdlRenderBackend& backend) {
        std::vector<Uint32> px;
        for (int i = 0; i < 3; ++i) px = Draw(backend, quads);
        return px;
    };
    std::vector<Uint32> kept, released;
    SdlDrawCounts keptCounts, releasedCounts;
    {
        SdlRenderBackend backend(renderer);
        // The reference run: the texture holds on to its own pixels, so nothing has to be read
        // back.
        backend.SetReleasePixels(false);
        kept = frames(backend);
        keptCounts = backend.counts();
        EXPECT_FALSE(texture->pixelsReleased());
    }
    {
        SdlRenderBackend backend(renderer);
        // Releasing is on by default, so this backend is left as it is.
        released = frames(backend);
        releasedCounts = backend.counts();
        EXPECT_TRUE(texture->pixelsReleased()) << "the software renderer's copy is the only one";
        // Another backend on the renderer asks the texture for its pixels: they come back
        // from the first one's copy, and draw the same.
        SdlRenderBackend other(renderer);
        // Compared with the run that released nothing, so pixels that changed on their way back
        // would show as a different picture.
        EXPECT_EQ(frames(other), kept);
        EXPECT_EQ(frames(backend), kept) << "the first still reads its own copy";
    }
    EXPECT_EQ(released, kept);
    // The counts must agree too. Equal pictures could hide that the released page had fallen back
    // to another way of drawing.
    EXPECT_EQ(releasedCounts.copies, keptCounts.copies);
    EXPECT_EQ(releasedCounts.geometryTriangles, keptCounts.geometryTriangles);
    // The opaque answers and the kept stretches, read from the renderer's copy, are the same.
    EXPECT_EQ(releasedCounts.unblended, keptCounts.unblended);
    EXPECT_EQ(releasedCounts.stretched, keptCounts.stretched);
    EXPECT_GE(keptCounts.unblended, 2) << "the opaque quadrant, straight and stretched";
    EXPECT_GE(keptCounts.stretched, 2);
    // The backends are gone; the pixels were handed back before their copies went.
    EXPECT_FALSE(texture->pixelsReleased());
    // Checked before bytes() converts the surface, which needs one.
    ASSERT_NE(texture->pixels(), nullptr);
    EXPECT_EQ(bytes(*texture), original);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->height(), 8);
}

// A clear hidden by an opaque backdrop over the whole target is not made: the frame looks as
// when it is made first; a backdrop that leaves a border, or lets the clear through, keeps it.
TEST_F(SdlBackendTest, AClearHiddenByAnOpaqueBackdropLooksAsWhenMade) {
    const Rect opaqueCell{0, 0, 0.5f, 0.5f};  // the red quadrant
    struct Case {
        const char* name;
        Quad backdrop;
        // Whether the backdrop hides the clear completely, so that the backend may leave it out.
        bool hidden;
    };
    const Case cases[] = {
        {"over the whole target", {-4, -4, kW + 8, kH + 8, 0, opaqueCell}, true},
        {"a border left", {2, 2, kW - 4, kH - 4, 0, opaqueCell}, false},
        {"translucent", {-4, -4, kW + 8, kH + 8, 0, opaqueCell, {1, 1, 1, 0.5f}}, false},
        {"translucent texels", {-4, -4, kW + 8, kH + 8, 0, {0.5f, 0.5f, 0.5f, 0.5f}}, false},
    };
    const Color background{0.1f, 0.2f, 0.9f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no frame gives, so a count that was not filled in cannot pass for 0.
        int clears = -1;
        auto frame = [&](bool clearFirst) {
            // Green is in neither the background nor the backdrop, so a pixel that nobody painted
            // stands out.
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 255, 0));  // last frame's leftovers
            SdlRenderBackend backend(renderer);
            backend.BeginFrame(kW, kH);
            backend.BeginCamera({0, 0, kW, kH}, CameraClearFlags::SolidColor, background);
            SpriteBatch batch(&backend);
            const Vec2 dot[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            // Untextured and clear: nothing shows, but the clear is made first.
            if (clearFirst) batch.AddQuad(nullptr, BlendMode::Alpha, dot, {0, 0, 1, 1}, Color{0, 0, 0, 0});
            // Sent on its own, so the dot reaches the backend ahead of the backdrop and forces the
            // clear. Without a dot there is nothing to flush.
            batch.Flush();
            const Quad& q = c.backdrop;
            const Vec2 corners[4] = {{q.x, q.y + q.h}, {q.x + q.w, q.y + q.h}, {q.x + q.w, q.y}, {q.x, q.y}};
            batch.AddQuad(texture.get(), BlendMode::Alpha, corners, q.uv, q.color);
            batch.Flush();
            backend.EndFrame();
            SDL_RenderFlush(renderer);
            clears = backend.counts().clears;
            auto* px = static_cast<Uint32*>(target->pixels);
            return std::vector<Uint32>(px, px + kW * kH);
        };
        const std::vector<Uint32> skipped = frame(false);
        // The first backdrop spans -4 to 68 across and -4 to 52 down, past all four edges of the
        // 64 x 48 target. The others leave a border or let colour through, so their clear has to
        // be made.
        EXPECT_EQ(clears, c.hidden ? 0 : 1);
        const std::vector<Uint32> made = frame(true);
        EXPECT_EQ(clears, 1);
        // Leaving the clear out may save work but must not change one pixel.
        EXPECT_EQ(skipped, made);
        const Uint32 green = SDL_MapRGB(target->format, 0, 255, 0);
        // Holds for the frame without the clear too, since the two were just found equal.
        EXPECT_EQ(std::count(made.begin(), made.end(), green), 0);
        Uint8 r, g, b;
        SDL_GetRGB(made[0], target->format, &r, &g, &b);
        // Compares two truths: the corner must be the exact red when the clear is hidden, and must
        // not be when a border or a translucent backdrop lets the background in.
        EXPECT_EQ(r == 250 && g == 20 && b == 20, c.hidden) << "the corner shows the backdrop alone";
    }
}

TEST_F(SdlBackendTest, EachSolidCameraClearsItsViewportOverBlack) {
    // A plain description of a camera, local to this test, which hides the engine's class of the
    // same name here.
    struct Camera {
        PixelRect viewport;
        CameraClearFlags clear;
        Color background;
    };
    struct Case {
        const char* name;
        std::vector<Camera> cameras;
        // The first point is inside every viewport listed, the second outside the 32 x 32 one.
        // Together they tell a clear of the viewport from a clear of the whole target.
        Uint8 inside, corner;  // red at (20, 20) and at (60, 44)
    };
    // Red of 0.2 and 0.8 are 51 and 204, so the second of two cameras can be told from the first.
    const Color dim{0.2f, 0, 0, 1}, bright{0.8f, 0, 0, 1};
    const Case cases[] = {
        {"one whole screen", {{{0, 0, kW, kH}, CameraClearFlags::SolidColor, bright}}, 204, 204},
        {"a second whole screen over the first",
         {{{0, 0, kW, kH}, CameraClearFlags::SolidColor, dim}, {{0, 0, kW, kH}, CameraClearFlags::SolidColor, bright}},
         204,
         204},
        {"a viewport", {{{0, 0, 32, 32}, CameraClearFlags::SolidColor, bright}}, 204, 0},
        {"no clearing camera", {{{0, 0, kW, kH}, CameraClearFlags::Nothing, bright}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 255));  // last frame's leftovers
        SdlRenderBackend backend(renderer);
        backend.BeginFrame(kW, kH);
        // Nothing is drawn between the cameras, so a clear that is held back until the first draw
        // must still be made by the end of the frame.
        for (const Camera& cam : c.cameras) backend.BeginCamera(cam.viewport, cam.clear, cam.background);
        backend.EndFrame();
        SDL_RenderFlush(renderer);
        auto red = [&](int x, int y) {
            Uint8 r, g, b;
            SDL_GetRGB(static_cast<Uint32*>(target->pixels)[y * kW + x], target->format, &r, &g, &b);
            // The leftovers are pure blue, so a zero here shows that the pixel was cleared, even
            // where no camera clears and the result is black.
            EXPECT_EQ(b, 0) << "at " << x << "," << y;
            return int(r);
        };
        EXPECT_EQ(red(20, 20), c.inside);
        EXPECT_EQ(red(60, 44), c.corner);
    }
}

// Turned sprites blended by the backend itself against the same batches drawn by SDL's
// triangles: every pixel the same, into a target with alpha and into one without (as a
// window's), across turns, scales, mirrors, tints, atlas cells, a viewport smaller than the
// target, sprites past its edges, level quads SDL copies as rectangles, and
// triangles of several colours, which stay SDL's.
TEST(SoftTrianglesTest, TurnedSpritesMatchSdlsTrianglesPixelForPixel) {
    constexpr int kW = 160, kH = 120;
    // 37 x 29 texels of every kind of alpha: clear, soft and opaque, no two neighbours alike.
    SDL_Surface* texels = SDL_CreateRGBSurfaceWithFormat(0, 37, 29, 32, SDL_PIXELFORMAT_RGBA32);
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    uint32_t seed = 12345;
    // A linear congruential generator in 32-bit wrap-around arithmetic. The shift keeps the top
    // eight bits, a value from 0 to 255, as the low bits of such a generator repeat quickly.
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    for (int y = 0; y < texels->h; ++y)
        for (int x = 0; x < texels->w; ++x) {
            // The first three columns are clear from top to bottom. Elsewhere rows 21 to 28 are
            // opaque and the rest take a random alpha.
            const Uint32 a = x < 3 ? 0 : y > 20 ? 255 : next();
            static_cast<Uint32*>(texels->pixels)[y * (texels->pitch / 4) + x] =
                SDL_MapRGBA(texels->format, Uint8(next()), Uint8(next()), Uint8(next()), Uint8(a));
        }
    auto texture = Texture::FromSurface(texels, "noise");
    // A negative width mirrors the quad. Angles are in degrees.
    struct Quad {
        float x, y, w, h, angle;
        Rect uv = {0, 0, 1, 1};
        Color color = Color::White();
        bool otherDiagonal = false;  // split from top left to bottom right
    };
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        PixelRect viewport = {0, 0, kW, kH};
        // What the soft count should show when the quad has one colour: true if at least one
        // triangle is the backend's own work.
        bool soft = true;  // some triangles are blended by the backend
    };
    const Case cases[] = {
        {"turned at many angles",
         {{10, 10, 37, 29, 30}, {60, 20, 37, 29, 90}, {100, 50, 37, 29, 181}, {20, 60, 37, 29, -45.5f}}},
        {"scaled up and down", {{5, 5, 90, 70, 12}, {110, 70, 15, 11, 70}}},
        {"mirrored", {{30, 30, -60, 45, 20}}},
        {"tinted and translucent", {{20, 20, 80, 60, 17, {0, 0, 1, 1}, {1, 0.4f, 0.7f, 0.6f}}}},
        {"an atlas cell", {{40, 30, 50, 50, 33, {0.25f, 0.2f, 0.5f, 0.6f}}}},
        {"in a smaller viewport", {{10, 10, 100, 80, 25}}, {30, 20, 70, 50}},
        {"past the target's edges", {{-30, -20, 80, 60, 40}, {120, 90, 80, 60, -20}}},
        {"overlapping, in order", {{20, 20, 60, 50, 10}, {40, 30, 60, 50, 50}, {30, 40, 60, 50, 80}}},
        // Level, between texels, split the way SDL copies as a rectangle.
        {"a rectangle for SDL, then turned",
         {{20, 20, 60, 45, 0, {0.13f, 0.1f, 0.5f, 0.6f}, Color::White(), true}, {60, 40, 50, 40, 35}}},
        {"a rectangle for SDL alone",
         {{20, 20, 60, 45, 0, {0.13f, 0.1f, 0.5f, 0.6f}, Color::White(), true}},
         {0, 0, kW, kH},
         false},
    };
    auto draw = [&](SDL_Surface* target, SDL_Renderer* renderer, const Case& c, bool soft, bool corners,
                    int* softCount) {
        SdlRenderBackend backend(renderer);
        // A backend is made for a single draw here, so the texture keeps its own pixels instead of
        // passing them back and forth.
        backend.SetReleasePixels(false);
        backend.SetSoftTriangles(soft);
        // The backend blends its own triangles straight into this surface, so it has to be the one
        // the renderer draws to.
        backend.SetTargetSurface(target);
        // Painted by hand because the camera clears nothing. Both ways of drawing must start from
        // the same background for the comparison to mean anything.
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 90, 140, 60));
        backend.BeginFrame(kW, kH);
        backend.BeginCamera(c.viewport, CameraClearFlags::Nothing, Color::White());
        SpriteBatch batch(&backend);
        for (const Quad& q : c.quads) {
            const float cs = std::cos(q.angle * kDeg2Rad), sn = std::sin(q.angle * kDeg2Rad);
            // The absolute width keeps a mirrored quad in place: x = 30 with w = -60 has its
            // middle at 60 and covers 30 to 90 before it is turned.
            const Vec2 mid{q.x + std::fabs(q.w) / 2, q.y + q.h / 2};
            const Vec2 local[4] = {{-q.w / 2, q.h / 2}, {q.w / 2, q.h / 2}, {q.w / 2, -q.h / 2}, {-q.w / 2, -q.h / 2}};
            Vec2 at[4];
            for (int i = 0; i < 4; ++i)
                at[i] = {mid.x + cs * local[i].x - sn * local[i].y, mid.y + sn * local[i].x + cs * local[i].y};
            // The usual path through AddQuad. The vertices are built by hand only for corner
            // colours or the other diagonal, which AddQuad does not take.
            if (!corners && !q.otherDiagonal) {
                batch.AddQuad(texture.get(), BlendMode::Alpha, at, q.uv, q.color);
                continue;
            }
            // The same quad, with a colour of its own at each corner when asked.
            Color shades[4] = {q.color, {0.5f, 1, 1, 1}, {1, 0.5f, 1, 0.8f}, {1, 1, 0.5f, 1}};
            if (!corners) std::fill(shades, shades + 4, q.color);
            // In the same corner order as the positions: bottom left, bottom right, top right, top
            // left.
            const Vec2 uvs[4] = {{q.uv.x, q.uv.y + q.uv.h},
                                 {q.uv.x + q.uv.w, q.uv.y + q.uv.h},
                                 {q.uv.x + q.uv.w, q.uv.y},
                                 {q.uv.x, q.uv.y}};
            RenderVertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = {at[i], shades[i], uvs[i]};
            // The first split shares corners 0 and 2, the rising diagonal. The second shares 3 and
            // 1, from top left to bottom right.
            const int split[2][6] = {{0, 1, 2, 0, 2, 3}, {3, 2, 1, 3, 1, 0}};
            batch.Add(texture.get(), BlendMode::Alpha, v, 4, split[q.otherDiagonal ? 1 : 0], 6);
        }
        batch.Flush();
        backend.EndFrame();
        SDL_RenderFlush(renderer);
        // Read after EndFrame and before the backend goes out of scope, which takes its counts
        // with it.
        if (softCount) *softCount = backend.counts().softTriangles;
        auto* px = static_cast<const Uint32*>(target->pixels);
        return std::vector<Uint32>(px, px + kW * kH);
    };
    // One format with an alpha channel and one without, because a blend into the first has to
    // write the target's alpha as well.
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        for (const Case& c : cases)
            for (bool corners : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << (corners ? ", a colour at each corner" : "") << ", "
                                                << SDL_GetPixelFormatName(format));
                int soft = 0;
                // SDL's own triangles are the reference, drawn into the same surface as the run
                // that follows.
                const std::vector<Uint32> sdl = draw(target, renderer, c, false, corners, nullptr);
                const std::vector<Uint32> own = draw(target, renderer, c, true, corners, &soft);
                // Checks that the comparison is not SDL against itself: one colour must use the
                // backend's blending where the case says so, and different colours at the corners
                // must leave it to SDL.
                EXPECT_EQ(soft > 0, c.soft && !corners) << soft << " triangles blended by the backend";
                int differing = 0;
                // Whole pixels are compared, so a difference in the target's alpha counts too.
                for (size_t i = 0; i < sdl.size(); ++i) differing += sdl[i] != own[i] ? 1 : 0;
                EXPECT_EQ(differing, 0);
                // An empty case gives the bare background. If it equalled the picture, the match
                // above would have compared two blank frames.
                EXPECT_NE(sdl, draw(target, renderer, {"nothing", {}}, false, false, nullptr)) << "the case draws";
            }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
}

// A wholly opaque stretch (a sky) copied plainly is kept in the frame's own format where that
// lacks alpha (as a window's does): the frames look as with the stretch kept with its alpha,
// also when a tinted copy of the same stretch comes along.
TEST(StretchTest, AnOpaqueStretchKeptInTheFramesFormatDrawsTheSame) {
    constexpr int kW = 96, kH = 64;
    SDL_Surface* texels = SDL_CreateRGBSurfaceWithFormat(0, 20, 12, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < texels->h; ++y)
        for (int x = 0; x < texels->w; ++x)
            static_cast<Uint32*>(texels->pixels)[y * (texels->pitch / 4) + x] =
                SDL_MapRGBA(texels->format, Uint8(12 * x), Uint8(20 * y), Uint8(7 * (x ^ y)), 255);
    auto texture = Texture::FromSurface(texels, "sky");
    // A format with no alpha, which is what allows an opaque stretch to be kept as the frame has
    // it.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    struct Frame {
        std::vector<Uint32> pixels;
        SdlDrawCounts counts;
    };
    // The sky stretched past the target's edges, then once more tinted over part of it.
    auto frames = [&](bool knowsTarget, bool tinted) {
        SdlRenderBackend backend(renderer);
        backend.SetReleasePixels(false);
        if (knowsTarget) backend.SetTargetSurface(target);
        std::vector<Frame> out;
        // Seen in the first frame, kept from the second, and drawn from the kept picture in the
        // third.
        for (int i = 0; i < 3; ++i) {
            backend.BeginFrame(kW, kH);
            backend.BeginCamera({0, 0, kW, kH}, CameraClearFlags::SolidColor, Color::Black());
            SpriteBatch batch(&backend);
            // 120 x 76 pixels, from (-10, -6) to (110, 70), so the sky passes all four edges of
            // the 96 x 64 target and is cut to them.
            const Vec2 sky[4] = {{-10, 70}, {110, 70}, {110, -6}, {-10, -6}};
            batch.AddQuad(texture.get(), BlendMode::Alpha, sky, {0, 0, 1, 1}, Color::White());
            if (tinted) batch.AddQuad(texture.get(), BlendMode::Alpha, sky, {0, 0, 1, 1}, {1, 0.5f, 0.5f, 0.5f});
            batch.Flush();
            backend.EndFrame();
            SDL_RenderFlush(renderer);
            auto* px = static_cast<const Uint32*>(target->pixels);
            // The counts are stored frame by frame, since the first and the third are expected to
            // differ.
            out.push_back({std::vector<Uint32>(px, px + kW * kH), backend.counts()});
            for (Uint32& p : out.back().pixels) p &= 0xFFFFFF;  // a window shows no alpha
        }
        return out;
    };
    for (bool tinted : {false, true}) {
        SCOPED_TRACE(tinted ? "with a tinted copy" : "plain");
        const std::vector<Frame> asFrame = frames(true, tinted), withAlpha = frames(false, tinted);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            // Checked in all three frames, so the frame in which the stretch is first kept must
            // look like the ones around it.
            EXPECT_EQ(asFrame[size_t(i)].pixels, withAlpha[size_t(i)].pixels);
            EXPECT_EQ(withAlpha[size_t(i)].counts.stretchedAsFrame, 0);
        }
        EXPECT_EQ(asFrame[0].counts.stretched, 0) << "a stretch seen once is not kept";
        // From the second frame on it is: in the frame's format while only copied plainly, with
        // its alpha once a tinted copy wants it.
        EXPECT_EQ(asFrame[2].counts.stretchedAsFrame, tinted ? 0 : 1);
        // Knowing the format changes how a stretch is kept, not how many are drawn from kept
        // pictures.
        EXPECT_EQ(asFrame[2].counts.stretched, withAlpha[2].counts.stretched);
        // The plain sky and its tinted copy count separately, although they show the same stretch.
        EXPECT_EQ(withAlpha[2].counts.stretched, tinted ? 2 : 1);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace
}  // namespace lh::test
