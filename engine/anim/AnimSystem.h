// AnimSystem: the anim module's part in each World. In AfterLateUpdate — after every
// Update, routine and LateUpdate of the frame, before the render system's visibility pass
// and drawing — it advances, in the order they were switched on:
//   1. animators (scaled time, or unscaled in UnscaledTime mode),
//   2. skeleton animations (scaled time),
//   3. particle systems (scaled time).
// So at time scale 0 everything here stands still except unscaled animators, and a pose
// or state set by game code in Update or LateUpdate is what this frame draws. Animation
// events therefore run after LateUpdate.
#pragma once

#include <vector>

#include "core/Object.h"
#include "core/World.h"

namespace lh {

class Animator;
class SkeletonAnimation;
class ParticleSystem;

class AnimSystem final : public EngineSystem {
public:
    // Before the render system (800), after anything the game adds at the default order.
    static constexpr int kOrder = 500;

    // The current World's system; null only if RegisterAnimTypes has not run. Components
    // take it in Awake and keep it (do not call while a World is being destroyed).
    static AnimSystem* Get();

    void AfterLateUpdate() override;

    // For the components only: they join when switched on and leave when switched off or
    // destroyed. Adding twice is harmless.
    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(SkeletonAnimation* s);
    void Remove(SkeletonAnimation* s);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);

private:
    std::vector<Ref<Animator>> m_Animators;
    std::vector<Ref<SkeletonAnimation>> m_Skeletons;
    std::vector<Ref<ParticleSystem>> m_Particles;
    std::vector<Ref<Animator>> m_AnimatorsNow;  // this frame's copies, empty between frames
    std::vector<Ref<SkeletonAnimation>> m_SkeletonsNow;
    std::vector<Ref<ParticleSystem>> m_ParticlesNow;
};

}  // namespace lh
