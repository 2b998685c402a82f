/*
 * Both values are copied once, in Start, so later changes to the sprite's sorting are not
 * followed. Without both components nothing changes.
 */
#include "game/frame/ParticleDepth.h"

#include "anim/ParticleSystem.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

void ParticleDepth::Start() {
    auto* particles = GetComponent<ParticleSystem>();
    auto* sprite = GetComponent<SpriteRenderer>();
    if (!particles || !sprite) return;
    particles->sortingLayerName = sprite->sortingLayerName;
    particles->sortingOrder = sprite->sortingOrder;
}

}  // namespace lh::game
