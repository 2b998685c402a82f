// Frame cost of drawing 2,000 sprites at 1280 x 720 with SDL's software renderer: the
// whole render path (visibility, sorting, batching, SDL_RenderGeometry, present).
// Needs a display (run under xvfb-run); without one it says so and measures nothing.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/EngineTypes.h"
#include "core/Random.h"
#include "core/World.h"
#include "io/Device.h"
#include "render/Camera.h"
#include "render/NullRenderBackend.h"
#include "render/RenderSystem.h"
#include "render/SdlRenderBackend.h"
#include "render/SpriteRenderer.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kSprites = 2000;

SDL_Window* g_Window = nullptr;
SDL_Renderer* g_Renderer = nullptr;

// A page of `cells` x 1 coloured 64 px squares with soft edges.
std::shared_ptr<lh::Texture> MakePage(int cells, Uint8 tint) {
    // The page is one row, so with four cells the surface is 256 x 64 and each cell is addressed
    // by its x offset alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64 * cells, 64, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64 * cells; ++x) {
            // Offsets from the centre of the current cell. Pixels less than 30 px from it get
            // alpha 255 and the rest 0, so each cell shows a disc on a transparent square.
            int cx = x % 64 - 32, cy = y - 32;
            Uint8 a = cx * cx + cy * cy < 30 * 30 ? 255 : 0;
            // The pitch is in bytes and may exceed the visible width, hence the division by 4 for
            // 32-bit pixels. The green ramp wraps at 256: x = 100 gives 300, stored as 44.
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, tint, static_cast<Uint8>(x * 3), 200, a);
        }
    return lh::Texture::FromSurface(s, "bench-page");
}

// Replaces the current world with a fixed scene. The seed makes every run draw the same positions
// and angles, so timings stay comparable. The count of pages must be at least 1, since the sprite
// list is indexed modulo its size.
void BuildScene(int pages, bool draw) {
    lh::World::Reset();
    lh::Random::Seed(7);
    auto* system = lh::RenderSystem::Get();
    if (draw) system->SetBackend(std::make_unique<lh::SdlRenderBackend>(g_Renderer));
    else system->SetBackend(std::make_unique<lh::NullRenderBackend>());
    lh::SceneObject* camObj = lh::World::Get().CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 0, -10});
    // With 3.6 as half the view height, half the width is 3.6 * 1280 / 720 = 6.4. Those are the
    // ranges the sprite positions are picked from below, so their centres fall inside the view.
    camObj->AddComponent<lh::Camera>()->orthographicSize = 3.6f;
    std::vector<std::shared_ptr<lh::Sprite>> sprites;
    for (int p = 0; p < pages; ++p) {
        auto page = MakePage(4, static_cast<Uint8>(60 * p));
        for (int c = 0; c < 4; ++c) {
            auto s = std::make_shared<lh::Sprite>();
            s->name = "cell";
            s->texture = page;
            s->rect = {64.0f * c, 0, 64, 64};
            sprites.push_back(s);
        }
    }
    for (int i = 0; i < kSprites; ++i) {
        lh::SceneObject* o = lh::World::Get().CreateObject("Sprite");
        o->transform()->SetPosition({lh::Random::Range(-6.4f, 6.4f), lh::Random::Range(-3.6f, 3.6f), 0});
        o->transform()->SetLocalRotation(lh::Random::Range(0.0f, 360.0f));
        auto* r = o->AddComponent<lh::SpriteRenderer>();
        // Four pages give 16 sprites. Objects 0, 7 and 14 all have sorting order 0 but use pages
        // 0, 1 and 3, so one order mixes textures.
        r->SetSprite(sprites[i % sprites.size()]);
        r->sortingOrder = i % 7;  // interleaves the pages when there are several
    }
}

// Scene building stays outside the timed loop. Presenting is inside it, but is skipped for the
// null backend, which draws nothing to the window.
void DrawFrames(benchmark::State& state, int pages, bool draw = true) {
    BuildScene(pages, draw);
    for (auto _ : state) {
        lh::World::Get().RunFrame(1.0f / 60.0f);
        if (draw) SDL_RenderPresent(g_Renderer);
    }
    // Counters describe the last frame only and are copied out before the world is reset.
    const auto& stats = lh::RenderSystem::Get()->lastFrame();
    state.counters["sprites"] = stats.spritesDrawn;
    state.counters["drawCalls"] = stats.drawCalls;
    lh::World::Reset();
}

void BM_Frame2000Sprites_OnePage(benchmark::State& state) { DrawFrames(state, 1); }
void BM_Frame2000Sprites_FourPagesInterleaved(benchmark::State& state) { DrawFrames(state, 4); }
// The engine's share alone: visibility, sorting and batching into the null backend.
void BM_Frame2000Sprites_EngineOnly(benchmark::State& state) { DrawFrames(state, 4, false); }
BENCHMARK(BM_Frame2000Sprites_EngineOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Frame2000Sprites_OnePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame2000Sprites_FourPagesInterleaved)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The conditions run left to right, so the window is attempted only after SDL starts and the
    // renderer only once there is a window. Failure still returns 0, which a calling script sees
    // as success.
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !(g_Window = SDL_CreateWindow("bench_render", 0, 0, kWidth, kHeight, 0)) ||
        !(g_Renderer = SDL_CreateRenderer(g_Window, -1, SDL_RENDERER_SOFTWARE))) {
        std::printf("bench_render: skipped, no display available (%s); run it under xvfb-run\n", SDL_GetError());
        return 0;
    }
    lh::Device::SetScreenSize(kWidth, kHeight);
    lh::RegisterEngineTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The world is reset while the renderer still exists, then the renderer goes before the window
    // it draws to.
    lh::World::Reset();
    SDL_DestroyRenderer(g_Renderer);
    SDL_DestroyWindow(g_Window);
    SDL_Quit();
    return 0;
}
