// Object-model costs: Update dispatch, instantiating a large template, loading a large
// scene file. Figures only; nothing here fails.
#include <benchmark/benchmark.h>

#include <string>

#include "app/EngineTypes.h"
#include "core/Log.h"
#include "core/World.h"
#include "input/Input.h"
#include "io/ResourceStore.h"
#include "scene/Loader.h"
#include "scene/Registry.h"
#include "scene/Template.h"

namespace {

class Spinner : public lh::Behaviour {
public:
    float angle = 0;
    float speed = 1;
    void Update() override { angle += speed; }
};

void Setup() {
    static bool done = [] {
        lh::Log::SetQuiet(true);
        lh::ResourceStore::Init(nullptr);
        lh::RegisterEngineTypes();
        lh::Registry::Register<Spinner>("Spinner").Base<lh::Behaviour>().Field("speed", &Spinner::speed);
        return true;
    }();
    (void)done;
}

// Cost of one Update call per behaviour through the world's dispatch.
void BM_UpdateDispatch(benchmark::State& state) {
    Setup();
    lh::World::Reset();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) lh::World::Get().CreateObject("S")->AddComponent<Spinner>();
    lh::World::Get().RunFrame(1.0f / 60);  // runs every Start
    for (auto _ : state) lh::World::Get().RunFrame(1.0f / 60);
    state.counters["ns_per_behaviour"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    lh::World::Reset();
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

std::string ObjectTree(int count, bool asScene) {
    // A root with groups of ten children, each with a behaviour and a reference.
    std::string objects;
    int made = 1;
    std::string children;
    for (int g = 0; made < count; ++g) {
        std::string group = "{\"name\": \"G" + std::to_string(g) + "\", \"children\": [";
        ++made;
        for (int k = 0; k < 9 && made < count; ++k, ++made) {
            if (k) group += ",";
            group += "{\"name\": \"O" + std::to_string(k) + "\", \"position\": [" + std::to_string(k) +
                ", 1], \"components\": [{\"type\": \"Spinner\", \"speed\": 2}]}";
        }
        group += "]}";
        if (!children.empty()) children += ",";
        children += group;
    }
    std::string root = "{\"name\": \"Root\", \"children\": [" + children + "]}";
    return asScene ? "{\"objects\": [" + root + "]}" : root;
}

void BM_Instantiate1000(benchmark::State& state) {
    Setup();
    lh::World::Reset();
    lh::TemplateRef t = lh::Templates::FromText("Big", ObjectTree(1000, false));
    for (auto _ : state) {
        lh::SceneObject* copy = lh::World::Get().Instantiate(t.Root());
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        lh::World::Get().DestroyImmediate(copy);
        lh::World::Get().RunFrame(0);
        state.ResumeTiming();
    }
    lh::World::Reset();
}
BENCHMARK(BM_Instantiate1000)->Unit(benchmark::kMillisecond);

void BM_LoadScene5000(benchmark::State& state) {
    Setup();
    lh::World::Reset();
    const std::string text = ObjectTree(5000, true);
    for (auto _ : state) {
        lh::LoadContext ctx("bench.scene.json");
        auto roots = lh::SceneLoader::LoadScene(text, ctx);
        lh::World::Get().AdoptAll(std::move(roots), lh::World::Get().ActiveScene());
        state.PauseTiming();
        lh::World::Reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);

// A backlog of taps on one finger (a script or a flood of touches): each frame can take
// one step of it, so the cost of a frame should not grow with the backlog.
void BM_InputBacklogFrame(benchmark::State& state) {
    Setup();
    lh::World::Reset();
    lh::World::Get();
    const int taps = static_cast<int>(state.range(0));
    for (int i = 0; i < taps; ++i) {
        lh::Input::TouchDown(0, {10, 10});
        lh::Input::TouchUp(0, {10, 10});
    }
    for (auto _ : state) lh::World::Get().RunFrame(1.0f / 60);
    state.counters["backlog_taps"] = taps;
    lh::World::Reset();
}
BENCHMARK(BM_InputBacklogFrame)->Arg(100)->Arg(30000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
