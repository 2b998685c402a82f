// GUI hit testing: the cost of finding what one touch hits among 500 widget colliders
// under a UICamera (goal: 50 µs or less), spread over the screen and all stacked under the
// finger, and the event path of a whole tap. Headless; prints microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/EngineTypes.h"
#include "core/Random.h"
#include "core/World.h"
#include "gui/UICamera.h"
#include "gui/UIRoot.h"
#include "gui/UITexture.h"
#include "input/Input.h"
#include "io/Device.h"
#include "physics/BoxCollider2D.h"
#include "render/Camera.h"
#include "render/Texture.h"

namespace {

constexpr int kColliders = 500;
constexpr int kWidth = 1280, kHeight = 720;

// A GUI root with its camera and UICamera, and kColliders 80 × 80 buttons; `stacked` puts
// every one of them under the screen's centre, otherwise they are spread over the screen.
void BuildGui(bool stacked) {
    lh::World::Reset();
    lh::Random::Seed(11);
    lh::World& w = lh::World::Get();
    lh::SceneObject* root = w.CreateObject("UI Root");
    root->AddComponent<lh::UIRoot>();
    lh::SceneObject* camObj = w.CreateObject("Camera", root);
    camObj->AddComponent<lh::Camera>()->orthographicSize = 1;
    camObj->AddComponent<lh::UICamera>();
    root->GetComponent<lh::UIRoot>()->UpdateScale();
    auto texture = lh::Texture::FromSize(80, 80, "button");
    for (int i = 0; i < kColliders; ++i) {
        lh::SceneObject* o = w.CreateObject("Button" + std::to_string(i), root);
        float x = stacked ? lh::Random::Range(-30.0f, 30.0f) : lh::Random::Range(-640.0f, 640.0f);
        float y = stacked ? lh::Random::Range(-30.0f, 30.0f) : lh::Random::Range(-360.0f, 360.0f);
        o->transform()->SetLocalPosition({x, y, 0});
        auto* widget = o->AddComponent<lh::UITexture>();
        widget->SetTexture(texture);
        widget->SetSize(80, 80);
        widget->SetDepth(i % 10);
        o->AddComponent<lh::BoxCollider2D>()->SetSize({80, 80});
    }
    w.RunFrame(1.0f / 60.0f);  // shapes are built and synced
}

void HitTest(benchmark::State& state, bool stacked) {
    BuildGui(stacked);
    const lh::Vec2 centre{kWidth * 0.5f, kHeight * 0.5f};
    int hits = 0;
    for (auto _ : state) {
        lh::SceneObject* o = lh::UICamera::Raycast(centre);
        hits += o != nullptr;
        benchmark::DoNotOptimize(o);
    }
    state.counters["hit"] = hits > 0 ? 1 : 0;
    lh::World::Reset();
}

void BM_HitTest500Spread(benchmark::State& state) { HitTest(state, false); }
void BM_HitTest500Stacked(benchmark::State& state) { HitTest(state, true); }

// A press and a release on the stacked buttons, with everything a frame does around them.
void BM_TapFrames500Stacked(benchmark::State& state) {
    BuildGui(true);
    const lh::Vec2 centre{kWidth * 0.5f, kHeight * 0.5f};
    for (auto _ : state) {
        lh::Input::TouchDown(0, centre);
        lh::World::Get().RunFrame(1.0f / 60.0f);
        lh::Input::TouchUp(0, centre);
        lh::World::Get().RunFrame(1.0f / 60.0f);
    }
    lh::World::Reset();
}

BENCHMARK(BM_HitTest500Spread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTest500Stacked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapFrames500Stacked)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    lh::Device::SetScreenSize(kWidth, kHeight);
    lh::RegisterEngineTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lh::World::Reset();
    return 0;
}
