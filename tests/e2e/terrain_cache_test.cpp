// The real scenes drawn with still terrain from kept pictures against the same frames drawn
// as triangles: the game on the built content, SDL's software renderer drawing into a
// 1280 x 720 surface (no display needed), the truck driven so the camera moves by
// fractional pixels between the frames the pictures were drawn at and the frames compared;
// and the same frames with turned sprites blended by the backend itself against SDL's triangles.
// On a failure both pictures are written next to the test for a look.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "app/Screenshot.h"
#include "core/Transform.h"
#include "game/Game.h"
#include "input/Input.h"
#include "io/Device.h"
#include "render/Camera.h"
#include "render/RenderSystem.h"
#include "render/SdlRenderBackend.h"
#include "scene/SceneManager.h"

namespace lh::test {
namespace {

constexpr int kW = 1280, kH = 720;

// A picture moved by a fraction of a pixel shows, at each pixel, a mix of the colours around
// that pixel in the unmoved one. Counted here, both ways round: pixels whose colour lies
// outside the range of the other picture's colours at most a pixel away (8 levels of slack a
// channel), and the longest straight line of them across or down, which is what a seam
// between tiles would look like.
struct Far {
    long pixels = 0;
    int longestLine = 0;
};
Far FarPixels(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    Far out;
    std::vector<int> down(kW, 0);
    auto oneWay = [&](const std::vector<Uint32>& from, const std::vector<Uint32>& to) {
        std::fill(down.begin(), down.end(), 0);
        for (int y = 0; y < kH; ++y) {
            int across = 0;
            for (int x = 0; x < kW; ++x) {
                const Uint32 p = from[size_t(y) * kW + size_t(x)];
                bool inside = true;
                for (int shift = 0; inside && shift < 24; shift += 8) {
                    int lo = 255, hi = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            int nx = x + dx, ny = y + dy;
                            if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
                            int c = int((to[size_t(ny) * kW + size_t(nx)] >> shift) & 0xFF);
                            lo = std::min(lo, c);
                            hi = std::max(hi, c);
                        }
                    int c = int((p >> shift) & 0xFF);
                    inside = c >= lo - 8 && c <= hi + 8;
                }
                across = inside ? 0 : across + 1;
                down[size_t(x)] = inside ? 0 : down[size_t(x)] + 1;
                out.longestLine = std::max({out.longestLine, across, down[size_t(x)]});
                out.pixels += inside ? 0 : 1;
            }
        }
    };
    oneWay(a, b);
    oneWay(b, a);
    return out;
}

class TerrainCacheScenes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RunOptions options;
        options.headless = true;
        options.data = LH_DATA_DIR;
        options.windowWidth = kW;
        options.windowHeight = kH;
        options.seed = 7;
        options.prefsFolder = ::testing::TempDir() + "lh-terrain-cache-prefs";
        Engine& engine = Engine::Get();
        engine.onStarted = [] { game::RegisterGameTypes(); };
        ASSERT_TRUE(engine.Init(options, "terrain_cache_test"));
        // The dummy video driver: textures keep their pixels, and nothing needs a display.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        RenderSystem::SetPlatformRenderer(renderer);
    }
    static void TearDownTestSuite() {
        RenderSystem::SetPlatformRenderer(nullptr);
        Engine::Get().Shutdown();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    static std::vector<Uint32> Pixels() {
        SDL_RenderFlush(renderer);
        auto* px = static_cast<const Uint32*>(target->pixels);
        return std::vector<Uint32>(px, px + kW * kH);
    }
    static SDL_Surface* target;
    static SDL_Renderer* renderer;
};
SDL_Surface* TerrainCacheScenes::target = nullptr;
SDL_Renderer* TerrainCacheScenes::renderer = nullptr;

TEST_F(TerrainCacheScenes, EachSceneWithTerrainLooksTheSameFromKeptPictures) {
    struct Case {
        const char* scene;
        bool drive;  // a finger held on the right half: the truck drives, the camera follows
        bool terrain;  // has still terrain, so kept pictures must be in use
    } cases[] = {
        {"foodfactory", true, true}, {"fruitfactory", true, true}, {"toyfactory", true, true},
        {"carfactory", true, true},  {"sandbox", true, true},      {"foodloading", false, false},
    };
    Engine& engine = Engine::Get();
    const float dt = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        RenderSystem::SetTerrainCache(true);
        ASSERT_TRUE(SceneManager::LoadSceneNow(c.scene));
        for (int i = 0; i < 20; ++i) engine.Frame(dt);
        if (c.drive) Input::TouchDown(0, {kW * 0.8f, kH * 0.5f});
        // Compared at a few moments of the drive, and once more after a fractional nudge of
        // the camera on top of where it followed the truck to.
        for (int moment = 0; moment < 4; ++moment) {
            SCOPED_TRACE(testing::Message() << "moment " << moment);
            for (int i = 0; i < 45; ++i) engine.Frame(dt);
            if (moment == 3) {
                Camera* cam = Camera::main();
                ASSERT_NE(cam, nullptr);
                const float ppu = kH / (2 * cam->halfExtents().y);
                cam->transform()->Translate({0.37f / ppu, -0.41f / ppu, 0});
            }
            auto* system = RenderSystem::Get();
            system->Draw();
            const std::vector<Uint32> kept = Pixels();
            auto* sdl = dynamic_cast<SdlRenderBackend*>(system->backend());
            ASSERT_NE(sdl, nullptr);
            const int copies = sdl->counts().staticCopies;
            if (c.terrain) EXPECT_GT(copies, 0) << "the terrain comes from kept pictures";
            RenderSystem::SetTerrainCache(false);
            system->Draw();
            const std::vector<Uint32> triangles = Pixels();
            RenderSystem::SetTerrainCache(true);
            // Turned sprites blended by the backend itself against SDL's triangles: every pixel
            // the same (drawn twice more, so both frames use the same kept stretches).
            sdl->SetTargetSurface(target);
            sdl->SetSoftTriangles(false);
            system->Draw();
            const std::vector<Uint32> sdlTriangles = Pixels();
            sdl->SetSoftTriangles(true);
            system->Draw();
            const std::vector<Uint32> softTriangles = Pixels();
            const int soft = sdl->counts().softTriangles;
            sdl->SetTargetSurface(nullptr);
            if (c.drive) EXPECT_GT(soft, 0) << "the turning wheels are blended by the backend";
            EXPECT_EQ(std::count_if(sdlTriangles.begin(), sdlTriangles.end(),
                                    [&, i = size_t(0)](Uint32 p) mutable { return p != softTriangles[i++]; }),
                      0)
                << "pixels differ where the backend blended the triangles itself";
            // Kept pictures move by whole pixels and keep the sub-pixel phase they were drawn at:
            // edges land at most a pixel over and soft edges show another mix of their
            // neighbours; where edges of different layers meet, a mix can be new, on at most one
            // pixel in a thousand, scattered.
            const Far far = FarPixels(kept, triangles);
            EXPECT_LT(far.pixels, long(kW) * kH / 1000) << far.pixels << " pixels have no match within a pixel";
            EXPECT_LT(far.longestLine, 12) << "a line of differing pixels: a seam";
            if (far.pixels >= long(kW) * kH / 1000 || far.longestLine >= 12) {
                auto save = [&](const std::vector<Uint32>& px, const std::string& name) {
                    std::copy(px.begin(), px.end(), static_cast<Uint32*>(target->pixels));
                    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
                    Screenshot::Save(r, ::testing::TempDir() + name);
                    SDL_DestroyRenderer(r);
                };
                save(kept, std::string(c.scene) + "-kept.png");
                save(triangles, std::string(c.scene) + "-triangles.png");
            }
        }
        if (c.drive) Input::TouchUp(0, {kW * 0.8f, kH * 0.5f});
        engine.Frame(dt);
    }
}

}  // namespace
}  // namespace lh::test
