// ParticleDepth: draws the particle system on its object in the sorting layer and order of
// the sprite on the same object.
#pragma once

#include "core/Component.h"

namespace lh::game {

class ParticleDepth : public Behaviour {
public:
    void Start() override;
};

}  // namespace lh::game
