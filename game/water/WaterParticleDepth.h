// WaterParticleDepth: puts the particle system on its object into a sorting layer and
// order of its own before the first frame.
#pragma once

#include <string>

#include "core/Component.h"

namespace lh::game {

class WaterParticleDepth : public Behaviour {
public:
    std::string m_SortingLayer = "New Layer 1";
    int m_OrderInLayer = 0;

    void Start() override;
};

}  // namespace lh::game
