/*
 * Copies the stored layer and order to the particle system once; without one, Start does nothing.
 */
#include "game/water/WaterParticleDepth.h"

#include "anim/ParticleSystem.h"

namespace lh::game {

void WaterParticleDepth::Start() {
    auto* particles = GetComponent<ParticleSystem>();
    if (!particles) return;
    particles->sortingLayerName = m_SortingLayer;
    particles->sortingOrder = m_OrderInLayer;
}

}  // namespace lh::game
