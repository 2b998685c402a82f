/*
 * Shows a set of effects when the front wheel arrives, plays one random bang and destroys the
 * effects after a delay. The enabled state of the trigger's collider doubles as the "not yet
 * fired" flag.
 */
#include "game/obstacles/FireworksEvent.h"

#include <string>

#include "anim/ParticleSystem.h"
#include "core/Random.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/obstacles/ObstacleUtil.h"
#include "physics/Collider2D.h"

namespace lh::game {

void FireworksEvent::Start() {
    m_particleSystem.clear();
    // An empty slot still adds a null entry, which keeps the indexes of both lists matching.
    for (auto& f : _firework)
        m_particleSystem.emplace_back(f ? f->GetComponentInChildren<ParticleSystem>(true) : nullptr);
    m_colldier = GetComponent<Collider2D>();
}

void FireworksEvent::OnTriggerEnter2D(Collider2D* other) {
    if (!obstacles::IsNamed(other, "轮胎_R")) return;
    if (m_colldier && !m_colldier->enabled()) return;
    for (auto& f : _firework)
        if (f) f->SetActive(true);
    if (m_colldier) m_colldier->SetEnabled(false);
    StartRoutine(IE_DestroyFirework());
    FireworksAudio();
    obstacles::Note("fireworks", this, {{"count", _firework.size()}});
}

void FireworksEvent::FireworksAudio() {
    // The random number is 0, 1 or 2, so adding 1 gives clips 1 to 3.
    std::string clip = "fireworks_" + std::to_string(Random::Range(0, 3) + 1);
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay(clip, 1, 1);
}

Routine FireworksEvent::IE_DestroyFirework() {
    co_await Seconds(4);
    for (auto& f : _firework)
        if (f) World::Get().Destroy(f.Get());
}

}  // namespace lh::game
