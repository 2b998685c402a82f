// Still terrain drawn from kept pictures against the same terrain drawn as triangles, on
// SDL's software renderer into a surface (no window needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "io/Device.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/NullRenderBackend.h"
#include "render/RenderSystem.h"
#include "render/SdlRenderBackend.h"
#include "render/SpriteRenderer.h"
#include "render/SpriteStrip.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// Whole-pixel neighbours: a pixel of one picture that has no pixel of nearly its colour at
// most `reach` pixels away in the other (either way round) is a real difference; an edge
// that lands one pixel over is not.
int FarPixels(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int w, int h, int reach) {
    auto near = [](Uint32 p, Uint32 q) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 4) return false;
        return true;
    };
    auto oneWay = [&](const std::vector<Uint32>& from, const std::vector<Uint32>& to) {
        int far = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool found = false;
                for (int dy = -reach; !found && dy <= reach; ++dy)
                    for (int dx = -reach; !found && dx <= reach; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        found = nx >= 0 && ny >= 0 && nx < w && ny < h && near(from[y * w + x], to[ny * w + nx]);
                    }
                far += found ? 0 : 1;
            }
        return far;
    };
    return oneWay(a, b) + oneWay(b, a);
}

// Pixels whose colour differs by more than `levels` in a channel (alpha aside: the
// target's own alpha is never shown).
int Differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int levels = 0) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)) > levels) {
                ++n;
                break;
            }
    return n;
}

class TerrainCacheTest : public EngineFixture {
protected:
    // Wider and taller than a tile, so several tiles meet on screen.
    static constexpr int kW = 600, kH = 340;
    static constexpr float kSize = 2.5f;  // half the view's height in units: 68 pixels a unit

    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreenSize(kW, kH);
        target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        auto owned = std::make_unique<SdlRenderBackend>(renderer);
        backend = owned.get();
        RenderSystem::Get()->SetBackend(std::move(owned));
        BuildScene();
    }
    void TearDown() override {
        RenderSystem::Get()->SetBackend(nullptr);
        RenderSystem::SetTerrainCache(true);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        Device::Reset();
        EngineFixture::TearDown();
    }

    // Rolling ground of opaque colours over a plain deep part, a backdrop gradient, grass
    // with soft edges along the ground's top, and sprites sorted behind, between and in front.
    void BuildScene() {
        SceneObject* cam = world().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = kSize;
        camera->backgroundColor = {0.4f, 0.7f, 1, 1};

        auto* backdrop = world().CreateObject("Backdrop")->AddComponent<MeshRenderer>();
        auto back = std::make_shared<Mesh>();
        back->vertices = {{-30, -1, 0}, {30, -1, 0}, {30, 2.2f, 0}, {-30, 2.2f, 0}};
        back->colors = {
            {0.42f, 0.72f, 0.3f, 1}, {0.42f, 0.72f, 0.3f, 1}, {0.53f, 0.81f, 0.38f, 1}, {0.53f, 0.81f, 0.38f, 1}};
        back->triangles = {0, 1, 2, 0, 2, 3};
        backdrop->SetMesh(back);
        backdrop->sortingOrder = -20;

        ground = world().CreateObject("Ground")->AddComponent<MeshRenderer>();
        groundMesh = std::make_shared<Mesh>();
        for (int i = 0; i <= 240; ++i) {
            float x = -30 + 0.25f * float(i), top = -0.6f + 0.5f * std::sin(0.7f * x) + 0.2f * std::sin(2.3f * x);
            if (x > 0.5f && x < 2.5f) top = -0.9f;  // a flat stretch: the grass there is plain rectangles
            groundMesh->vertices.push_back({x, top, 0});
            groundMesh->vertices.push_back({x, top - 0.6f, 0});
            groundMesh->vertices.push_back({x, -12, 0});
            Color shade{0.75f + 0.1f * std::sin(x), 0.5f, 0.3f, 1};
            groundMesh->colors.push_back(shade);
            groundMesh->colors.push_back({0.72f, 0.47f, 0.28f, 1});
            groundMesh->colors.push_back({0.72f, 0.47f, 0.28f, 1});
            if (i < 240) {
                int a = 3 * i;
                groundMesh->triangles.insert(
                    groundMesh->triangles.end(),
                    {a, a + 1, a + 3, a + 3, a + 1, a + 4, a + 1, a + 2, a + 4, a + 4, a + 2, a + 5});
            }
        }
        ground->SetMesh(groundMesh);
        ground->sortingOrder = -10;

        // 16 x 16 texels: blades with soft, half-transparent tips over a solid base.
        SDL_Surface* texels = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                int blade = 4 + 4 * ((x / 3) % 2);
                Uint8 a = y >= blade ? 255 : y >= blade - 3 ? Uint8(60 * (y - blade + 4)) : 0;
                static_cast<Uint32*>(texels->pixels)[y * 16 + x] =
                    SDL_MapRGBA(texels->format, Uint8(40 + 8 * x), Uint8(150 + 5 * y), 40, a);
            }
        grassSprite = std::make_shared<Sprite>();
        grassSprite->texture = Texture::FromSurface(texels, "grass");
        grassSprite->rect = {0, 0, 16, 16};
        grassSprite->pivot = {0.5f, 0.7f};
        grassSprite->pixelsPerUnit = 32;
        grass = world().CreateObject("Grass")->AddComponent<SpriteStrip>();
        grass->sprite.asset = grassSprite;
        grass->tileWidth = 0.5f;
        for (size_t i = 0; i < groundMesh->vertices.size(); i += 3)
            grass->points.push_back(groundMesh->vertices[i].xy());
        grass->sortingOrder = -9;

        auto boxSprite = std::make_shared<Sprite>();
        SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(box, nullptr, SDL_MapRGBA(box->format, 200, 30, 160, 255));
        boxSprite->texture = Texture::FromSurface(box, "box");
        boxSprite->rect = {0, 0, 8, 8};
        boxSprite->pixelsPerUnit = 8;
        auto place = [&](const char* name, Vec3 at, int order, float angle) {
            SceneObject* o = world().CreateObject(name);
            o->transform()->SetPosition(at);
            o->transform()->SetRotation(angle);
            auto* r = o->AddComponent<SpriteRenderer>();
            r->SetSprite(boxSprite);
            r->sortingOrder = order;
            return r;
        };
        place("Behind", {-2.5f, -0.8f, 0}, -15, 0);  // half hidden by the ground
        place("Between", {1.2f, -0.7f, 0}, -10, 30);  // after the ground in creation order, before the grass
        place("Front", {3, -0.5f, 0}, 5, 10);
    }

    std::vector<Uint32> Pixels() {
        SDL_RenderFlush(renderer);
        auto* px = static_cast<const Uint32*>(target->pixels);
        return std::vector<Uint32>(px, px + kW * kH);
    }
    // The frame as it is now, once from kept pictures and once from triangles.
    struct Both {
        std::vector<Uint32> kept, triangles;
        SdlDrawCounts counts;
    };
    Both DrawBoth() {
        Both out;
        RenderSystem::Get()->Draw();
        out.kept = Pixels();
        out.counts = backend->counts();
        RenderSystem::SetTerrainCache(false);
        RenderSystem::Get()->Draw();
        out.triangles = Pixels();
        RenderSystem::SetTerrainCache(true);
        return out;
    }
    void MoveCamera(float dxPixels, float dyPixels) {
        const float ppu = kH / (2 * kSize);
        camera->transform()->Translate({dxPixels / ppu, dyPixels / ppu, 0});
    }

    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SdlRenderBackend* backend = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* ground = nullptr;
    std::shared_ptr<Mesh> groundMesh;
    SpriteStrip* grass = nullptr;
    std::shared_ptr<Sprite> grassSprite;
};

TEST_F(TerrainCacheTest, KeptPicturesDrawWhatTheTrianglesDrawInTheirPlaceInTheOrder) {
    RunFrames(2);  // seen, then held still: drawn into pictures
    Both still = DrawBoth();

    EXPECT_GT(still.counts.staticCopies, 6) << "the ground, the grass and the backdrop come from kept tiles";
    // Soft edges blend twice (into the picture unblended, then onto the frame) where the
    // triangles blend once: the same colour, rounded at most two levels apart.
    EXPECT_EQ(Differing(still.kept, still.triangles, 2), 0) << "where the pictures were drawn, they match";
    const Uint32 sky = still.kept[5];
    int skyInGround = 0;
    for (int x = 0; x < kW; ++x) skyInGround += still.kept[(kH - 2) * kW + x] == sky;
    EXPECT_EQ(skyInGround, 0) << "no seam shows the background through the ground";

    // Fractional moves: the pictures keep the phase they were drawn at and move by whole pixels.
    struct Move {
        float dx, dy;
    } moves[] = {{0.3f, 0}, {0.2f, 0.45f}, {0.49f, -0.2f}, {1.7f, 0.6f}, {-37.25f, 3.5f}, {260.6f, -0.35f}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "camera moved by " << m.dx << ", " << m.dy << " pixels");
        MoveCamera(m.dx, m.dy);
        Both moved = DrawBoth();

        EXPECT_GT(moved.counts.staticCopies, 6);
        // Edges land at most a pixel over; where two of them from different layers meet, the
        // mix of colours can be new, on a few pixels of a thousand.
        const int far = FarPixels(moved.kept, moved.triangles, kW, kH, 1);
        EXPECT_LT(far, kW * kH / 1000) << "every pixel but a few matches one at most a pixel away";
    }
    // No pictures at all: the triangles, the same pixels.
    RenderSystem::SetTerrainCache(false);
    RunFrames(1);
    EXPECT_EQ(backend->counts().staticCopies, 0);
    EXPECT_EQ(backend->counts().staticRenders, 0);
}

TEST_F(TerrainCacheTest, AChangeOfGeometryTintOrTargetsDrawsThePicturesAgain) {
    // The tiles in view are drawn at once, the ring around the view a couple a frame after.
    const int settle = 40;
    RunFrames(settle);
    RunFrames(1);
    EXPECT_EQ(backend->counts().staticRenders, 0) << "nothing changed: the tiles are reused";
    EXPECT_GT(backend->counts().staticCopies, 0);
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"the ground's tint",
         [&] {
             ground->color = {0.9f, 1, 0.8f, 1};
         }},
        {"the ground's vertices",
         [&] {
             for (size_t i = 0; i < groundMesh->vertices.size(); i += 3) groundMesh->vertices[i].y += 0.15f;
             ++groundMesh->revision;
         }},
        {"the grass's line", [&] { grass->points[40].y += 0.3f; }},
        {"the grass's tint",
         [&] {
             grass->color = {1, 0.8f, 0.8f, 1};
         }},
        {"the zoom", [&] { camera->orthographicSize = kSize * 0.8f; }},
        {"the render targets were lost", [] { RenderSystem::NotifyTargetsReset(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        RunFrames(1);  // changed ones draw their triangles this frame
        Both after = DrawBoth();
        EXPECT_GT(after.counts.staticRenders, 0) << "the pictures are drawn again";
        EXPECT_EQ(Differing(after.kept, after.triangles, 2), 0) << "and show the change";
        RunFrames(settle);
        RunFrames(1);
        EXPECT_EQ(backend->counts().staticRenders, 0) << "then they are kept again";
        EXPECT_GT(backend->counts().staticCopies, 0);
    }
}

// A scene's first frames do not make every picture at once: about a screen of pixels a
// frame (here the floor of 16 tiles), the rest drawn as triangles until their turn, and
// every frame on the way looks as the triangles do.
TEST_F(TerrainCacheTest, PicturesAreMadeABudgetAFrameAndLookTheSameMeanwhile) {
    RunFrames(1);  // seen: triangles
    std::vector<int> copies;
    for (int frame = 2; frame < 8; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        Both now = DrawBoth();
        EXPECT_LE(now.counts.staticRenders, 16);
        EXPECT_EQ(Differing(now.kept, now.triangles, 2), 0);
        copies.push_back(now.counts.staticCopies);
    }
    EXPECT_LT(copies.front(), copies.back()) << "some of the view waited for the next frame's budget";
    EXPECT_EQ(copies[2], copies.back()) << "and had its pictures within a few frames";
}

TEST_F(TerrainCacheTest, TranslucentOrOverlappingTerrainIsLeftToTheTriangles) {
    // Water-like: translucent colours blend with what is under them, which a picture drawn
    // unblended would lose. A strip whose line steps back lays pieces over others.
    groundMesh->colors[10].a = 0.5f;
    ++groundMesh->revision;
    std::swap(grass->points[20], grass->points[21]);
    RunFrames(3);
    Both b = DrawBoth();
    EXPECT_EQ(Differing(b.kept, b.triangles, 2), 0);
    uint64_t version = 0;
    EXPECT_FALSE(ground->StaticVersion(version));
    EXPECT_FALSE(grass->StaticVersion(version));

    // The null backend keeps nothing and is never asked to.
    NullRenderBackend null;
    EXPECT_FALSE(null.KeepsStaticPictures());
}

}  // namespace
}  // namespace lh::test
