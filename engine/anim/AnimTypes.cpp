// Registration of the anim module's component types, loaders and systems.
#include "anim/AnimTypes.h"
#include "anim/AnimSystem.h"
#include "anim/AnimationClip.h"
#include "anim/Animator.h"
#include "anim/AnimatorController.h"
#include "anim/ParticleSystem.h"
#include "anim/SkeletonAnimation.h"
#include "io/ResourceStore.h"
#include "scene/Registry.h"

namespace lh {

// Must run before any component asks for AnimSystem::Get, which depends on the hook added at the
// end. The loaders tell ResourceStore how to build clips and controllers from a game path.
void RegisterAnimTypes() {
    ResourceStore::RegisterLoader<AnimationClip>(&AnimationClip::LoadFromStore);
    ResourceStore::RegisterLoader<AnimatorController>(&AnimatorController::LoadFromStore);

    // The strings are the registered names and are independent of the C++ members: "controller" is
    // bound to m_Controller, so renaming the member leaves the registered name as it was. The
    // numbers given for updateMode must stay in step with Animator::UpdateMode.
    Registry::Register<Animator>("Animator")
        .Base<Behaviour>()
        .Field("controller", &Animator::m_Controller)
        .Field("speed", &Animator::m_Speed)
        .Enum("updateMode", &Animator::m_UpdateMode, {{"Normal", 0}, {"UnscaledTime", 1}});
    Registry::Register<SkeletonAnimation>("SkeletonAnimation")
        .Base<Behaviour>()
        .Field("controller", &SkeletonAnimation::m_Controller)
        .Field("animationName", &SkeletonAnimation::m_AnimationName)
        .Field("loop", &SkeletonAnimation::m_Loop)
        .Field("timeScale", &SkeletonAnimation::m_TimeScale);
    // Based on Renderer, unlike the two Behaviour types above, and its settings are bound to
    // members without the m_ prefix.
    Registry::Register<ParticleSystem>("ParticleSystem")
        .Base<Renderer>()
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("emission", &ParticleSystem::emission)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("burst", &ParticleSystem::burst)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endAlpha", &ParticleSystem::endAlpha)
        .Field("direction", &ParticleSystem::direction)
        .Field("spread", &ParticleSystem::spread)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("shapeSize", &ParticleSystem::shapeSize)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("randomSeed", &ParticleSystem::randomSeed);

    // Each World gets its own AnimSystem as it is created, and owns it. The order value places it
    // ahead of the render system, so poses are up to date when drawing starts.
    World::AddCreationHook([](World& w) { w.AddOwnedSystem(std::make_unique<AnimSystem>(), AnimSystem::kOrder); });
}

}  // namespace lh
