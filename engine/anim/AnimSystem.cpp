/*
 * Keeps lists of the switched-on animators, skeleton animations and particle systems, and advances
 * them once a frame. The Add and Remove overloads share two templates that work on lists of Ref.
 * AfterLateUpdate walks a copy of each list and asks every Ref for its object again, so one
 * destroyed during the pass is skipped.
 */
#include "anim/AnimSystem.h"

#include <algorithm>

#include "anim/Animator.h"
#include "anim/ParticleSystem.h"
#include "anim/SkeletonAnimation.h"
#include "core/Time.h"

namespace lh {

namespace {
template <class T>
void AddTo(std::vector<Ref<T>>& list, T* item) {
    for (auto& r : list)
        if (r.Get() == item) return;
    list.emplace_back(item);
}

template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T* item) {
    // Empty references are swept out along with the item, so removing one component also tidies
    // the list.
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r.Get() == item; });
}
}  // namespace

AnimSystem* AnimSystem::Get() { return World::Get().GetSystem<AnimSystem>(); }

void AnimSystem::Add(Animator* a) { AddTo(m_Animators, a); }
void AnimSystem::Remove(Animator* a) { RemoveFrom(m_Animators, a); }
void AnimSystem::Add(SkeletonAnimation* s) { AddTo(m_Skeletons, s); }
void AnimSystem::Remove(SkeletonAnimation* s) { RemoveFrom(m_Skeletons, s); }
void AnimSystem::Add(ParticleSystem* p) { AddTo(m_Particles, p); }
void AnimSystem::Remove(ParticleSystem* p) { RemoveFrom(m_Particles, p); }

void AnimSystem::AfterLateUpdate() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Copies (into storage kept from frame to frame): an event may switch animators on or
    // off, or destroy them.
    m_AnimatorsNow.assign(m_Animators.begin(), m_Animators.end());
    for (auto& r : m_AnimatorsNow)
        if (Animator* a = r.Get())
            a->Evaluate(a->updateMode() == Animator::UpdateMode::UnscaledTime ? unscaled : scaled);
    m_AnimatorsNow.clear();
    // Copied only after the animators have run, so a skeleton that an animator event switched on
    // or off is already counted in this frame.
    m_SkeletonsNow.assign(m_Skeletons.begin(), m_Skeletons.end());
    for (auto& r : m_SkeletonsNow)
        if (SkeletonAnimation* s = r.Get()) s->Evaluate(scaled);
    m_SkeletonsNow.clear();
    // The enabled check below covers a particle system switched off after this copy was taken.
    m_ParticlesNow.assign(m_Particles.begin(), m_Particles.end());
    for (auto& r : m_ParticlesNow)
        if (ParticleSystem* p = r.Get())
            if (p->isActiveAndEnabled()) p->Simulate(scaled);
    m_ParticlesNow.clear();
}

}  // namespace lh
