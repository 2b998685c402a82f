/*
 * Describes the water behaviours to the Registry, tying text names to the types and to the members
 * that stored data may set. The names are strings beside the member pointers, so renaming a member
 * in C++ leaves its stored name alone until the string is changed too.
 */
#include "game/water/WaterTypes.h"

#include "game/water/FloatingObject.h"
#include "game/water/Water.h"
#include "game/water/WaterDetector.h"
#include "game/water/WaterParticleDepth.h"
#include "scene/Registry.h"

namespace lh::game {

void RegisterWaterTypes() {
    // The shape numbers repeat Water::Shape by hand, so a new shape needs an entry in both places.
    // The node arrays are registered along with the settings because a scene may carry a surface
    // that is already built. The m_ members are not registered.
    Registry::Register<Water>("Water")
        .Base<Behaviour>()
        .Field("_NodeXs", &Water::_NodeXs)
        .Field("_NodeYs", &Water::_NodeYs)
        .Field("_Vectors", &Water::_Vectors)
        .Field("_Velocities", &Water::_Velocities)
        .Field("_Accelerations", &Water::_Accelerations)
        .Field("_Tops", &Water::_Tops)
        .Field("_Bottoms", &Water::_Bottoms)
        .Field("_ColliderPoints", &Water::_ColliderPoints)
        .Enum("_Shape", &Water::_Shape, {{"Rectangle", 0}, {"BottomEllipse", 1}, {"TopEllipse", 2}})
        .Field("_Color", &Water::_Color)
        .Field("_Size", &Water::_Size)
        .Field("_EdgeCount", &Water::_EdgeCount)
        .Field("_MaxActiveNodes", &Water::_MaxActiveNodes)
        .Field("_Tension", &Water::_Tension)
        .Field("_Damping", &Water::_Damping)
        .Field("_Spread", &Water::_Spread)
        .Field("_IdleWaveNum", &Water::_IdleWaveNum)
        .Field("_IdleWaveForce", &Water::_IdleWaveForce)
        .Field("_IdleWavesSpeed", &Water::_IdleWavesSpeed)
        .Field("_Splash", &Water::_Splash)
        .Field("_SplashAudioName", &Water::_SplashAudioName)
        .Field("_SplashRate", &Water::_SplashRate)
        .Field("_VelocityScale", &Water::_VelocityScale)
        .Field("_MaxVelocity", &Water::_MaxVelocity)
        .Field("_UsePhysics", &Water::_UsePhysics)
        .Field("_Drag", &Water::_Drag)
        .Field("_AngularDrag", &Water::_AngularDrag)
        .Method("CreateWater", &Water::CreateWater)
        .Method("InitColor", &Water::InitColor);
    // Registered without fields, since Awake finds both references again: the Water on the parent
    // and the detector's own transform.
    Registry::Register<WaterDetector>("WaterDetector").Base<Behaviour>();
    Registry::Register<FloatingObject>("FloatingObject")
        .Base<Behaviour>()
        .Field("_Center", &FloatingObject::_Center)
        .Field("_Size", &FloatingObject::_Size)
        .Field("_Density", &FloatingObject::_Density)
        .Field("_SinikDepth", &FloatingObject::_SinikDepth)
        .Field("_FixRotation", &FloatingObject::_FixRotation);
    // Here the m_ members are the settings themselves, so they are registered.
    Registry::Register<WaterParticleDepth>("WaterParticleDepth")
        .Base<Behaviour>()
        .Field("m_SortingLayer", &WaterParticleDepth::m_SortingLayer)
        .Field("m_OrderInLayer", &WaterParticleDepth::m_OrderInLayer);
}

}  // namespace lh::game
