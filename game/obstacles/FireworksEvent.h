// FireworksEvent: fireworks set off by the front wheel (once): every effect in _firework
// shows, a bang sounds, and four seconds later the effects are gone.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class ParticleSystem;
}

namespace lh::game {

class FireworksEvent : public Behaviour {
public:
    std::vector<Ref<SceneObject>> _firework;  // hidden until set off
    std::vector<Ref<ParticleSystem>> m_particleSystem;  // one per firework, by index
    Ref<Collider2D> m_colldier;  // its own trigger

    // One of "fireworks_1" to "fireworks_3" at random.
    void FireworksAudio();
    Routine IE_DestroyFirework();

    void Start() override;
    void OnTriggerEnter2D(Collider2D* other) override;
};

}  // namespace lh::game
