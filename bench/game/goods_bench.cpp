// bench_goods
//
// Headless: "foodloading" with 40 foods kept on the conveyor and in flight (every tenth of a
// second one of them is sent into a bed slot and a new one takes its place), 60 s of game
// time; prints frames per second of wall time on one core. Figures only: nothing here
// fails on a slow machine.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "bench/game/GameBench.h"
#include "core/Random.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/Game.h"
#include "game/goods/FoodEvent.h"
#include "game/goods/GoodsKinds.h"
#include "physics/Rigidbody2D.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"

int main(int argc, char** argv) {
    if (!lh::bench::StartGame("bench_goods", "foodloading", false, argc > 0 ? argv[0] : nullptr)) return 1;
    lh::Engine& engine = lh::Engine::Get();
    const float dt = 1.0f / 60.0f;
    engine.Frame(dt);
    lh::World& world = lh::World::Get();
    std::vector<lh::Ref<lh::game::FoodEvent>> goods;
    int made = 0;
    auto make = [&] {
        const auto& tags = lh::game::goods::OfferedFoods();
        lh::TemplateRef t = lh::Templates::Get("Prefabs/Goods/" + tags[made % tags.size()]);
        if (!t) return;
        float x = -0.8f + 0.35f * static_cast<float>(made % 20);
        lh::SceneObject* o = world.Instantiate(t.Root(), {x, 0.5f + 0.6f * static_cast<float>(made % 3), 0}, 0);
        ++made;
        if (auto* body = o->GetComponent<lh::Rigidbody2D>()) body->SetBodyType(lh::RigidbodyType2D::Dynamic);
        goods.push_back(o->GetComponent<lh::game::FoodEvent>());
    };
    for (int i = 0; i < 40; ++i) make();
    const int frames = 3600;
    int flights = 0;
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        if (i % 6 == 0) {
            std::erase_if(goods,
                          [](const lh::Ref<lh::game::FoodEvent>& g) { return !g || !g->gameObject()->activeSelf(); });
            for (auto& g : goods)
                if (!g->m_Flying && g->m_Truck) {
                    g->RangdomSelectLoadPoint();
                    g->StartLoadingFoods();
                    ++flights;
                    break;
                }
            while (goods.size() < 40) make();
        }
        engine.Frame(dt);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf(
        "foodloading headless, 40 goods on the conveyor and in flight, %d flights, %d frames (60 s of game "
        "time): %.0f frames per second (goal 2000 or more), %.3f ms per frame\n",
        flights, frames, frames / seconds, seconds * 1000.0 / frames);
    engine.Shutdown();
    return 0;
}
