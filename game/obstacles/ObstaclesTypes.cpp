/*
 * Describes the obstacle and prop behaviours to the Registry in one function. Each chain gives a
 * type's name and base, then any fields, enums and methods that are to be known by name. In the
 * classes declared here, references that Start looks up, such as m_Truck or m_Transform, are left
 * out. The compiler checks the member pointers but not the strings, so a misspelt key still
 * builds.
 */
#include "game/obstacles/ObstaclesTypes.h"

#include "game/obstacles/BalloonEvent.h"
#include "game/obstacles/BigStoneEvent.h"
#include "game/obstacles/BirdEvet.h"
#include "game/obstacles/BubbleEvent.h"
#include "game/obstacles/CloudMoveScripts.h"
#include "game/obstacles/DestroyGravel.h"
#include "game/obstacles/EnterGravelBridge.h"
#include "game/obstacles/ExperienceOrganEvent.h"
#include "game/obstacles/FireworksEvent.h"
#include "game/obstacles/GravelBridgeEvent.h"
#include "game/obstacles/GravelEvent.h"
#include "game/obstacles/LiftBridgeEvent.h"
#include "game/obstacles/StoneColliderTruckEvent.h"
#include "game/obstacles/StoneEvent.h"
#include "game/obstacles/UnilateralBridgeEvent.h"
#include "scene/Registry.h"

namespace lh::game {

void RegisterObstaclesTypes() {
    // The enum pairs repeat the numbers from LiftBridgeEvent.h by hand, for example Up_Bridge as 1
    // and Down as 0. Renumbering either enum needs the same change here, or a name would stand for
    // the wrong value. The rest heights are not listed because Start derives them from _State and
    // _Bridge_OffestY.
    Registry::Register<LiftBridgeEvent>("LiftBridgeEvent")
        .Base<Behaviour>()
        .Field("_LiftBridge", &LiftBridgeEvent::_LiftBridge)
        .Field("_UpRoad_Trigger", &LiftBridgeEvent::_UpRoad_Trigger)
        .Field("_DownRoad_Trigger", &LiftBridgeEvent::_DownRoad_Trigger)
        .Field("_Right_Trigger", &LiftBridgeEvent::_Right_Trigger)
        .Field("_Left_Trigger", &LiftBridgeEvent::_Left_Trigger)
        .Enum("_Type", &LiftBridgeEvent::_Type, {{"UpAndDown_Bridge", 0}, {"Up_Bridge", 1}})
        .Enum("_State", &LiftBridgeEvent::_State, {{"Down", 0}, {"Up", 1}})
        .Field("_LiftTime", &LiftBridgeEvent::_LiftTime)
        .Field("_Truck_OffestY", &LiftBridgeEvent::_Truck_OffestY)
        .Field("_Bridge_OffestY", &LiftBridgeEvent::_Bridge_OffestY)
        .Field("_UpForce", &LiftBridgeEvent::_UpForce)
        .Field("_IsRightUp", &LiftBridgeEvent::_IsRightUp)
        .Method("UpEvent", &LiftBridgeEvent::UpEvent)
        .Method("DownEvent", &LiftBridgeEvent::DownEvent);
    Registry::Register<UnilateralBridgeEvent>("UnilateralBridgeEvent")
        .Base<Behaviour>()
        .Field("_Bridge", &UnilateralBridgeEvent::_Bridge)
        .Field("_Target", &UnilateralBridgeEvent::_Target)
        .Field("_Trigger", &UnilateralBridgeEvent::_Trigger)
        .Field("_Left", &UnilateralBridgeEvent::_Left)
        .Field("_Right", &UnilateralBridgeEvent::_Right)
        .Method("BridgeRotate", &UnilateralBridgeEvent::BridgeRotate);
    // The two flags are registered although they change during play. A bridge that begins with
    // isDrop true ignores GravelsDown, and one that begins with isCollapse true is dropped by the
    // countdown without a sag. m_CollapseOffestY has no key, so it stays 0.1 unless code changes
    // it.
    Registry::Register<GravelBridgeEvent>("GravelBridgeEvent")
        .Base<Behaviour>()
        .Field("_Gravels", &GravelBridgeEvent::_Gravels)
        .Field("_Trigger", &GravelBridgeEvent::_Trigger)
        .Field("_LeftGravel", &GravelBridgeEvent::_LeftGravel)
        .Field("_CenterGravel", &GravelBridgeEvent::_CenterGravel)
        .Field("_RightGravel", &GravelBridgeEvent::_RightGravel)
        .Field("isDrop", &GravelBridgeEvent::isDrop)
        .Field("isCollapse", &GravelBridgeEvent::isCollapse)
        .Method("GravelsCollapse", &GravelBridgeEvent::GravelsCollapse)
        .Method("GravelsDown", &GravelBridgeEvent::GravelsDown);
    // This _Gravels is a list of bridges, unlike the field of the same name above, which is a
    // single object. Its order is the order in which the countdown drops them.
    Registry::Register<EnterGravelBridge>("EnterGravelBridge")
        .Base<Behaviour>()
        .Field("_Gravels", &EnterGravelBridge::_Gravels);
    Registry::Register<StoneEvent>("StoneEvent").Base<Behaviour>();
    Registry::Register<BigStoneEvent>("BigStoneEvent").Base<Behaviour>().Field("_Stone", &BigStoneEvent::_Stone);
    Registry::Register<StoneColliderTruckEvent>("StoneColliderTruckEvent").Base<Behaviour>();
    // No fields are needed: the pebbles are the object's own children, Start fetches the collider
    // and the delays are fixed in the code.
    Registry::Register<GravelEvent>("GravelEvent").Base<Behaviour>();
    // The limit is compared with a local height, so the world height it stands for depends on the
    // stone's parent.
    Registry::Register<DestroyGravel>("DestroyGravel")
        .Base<Behaviour>()
        .Field("_dropOffestY", &DestroyGravel::_dropOffestY);
    Registry::Register<ExperienceOrganEvent>("ExperienceOrganEvent")
        .Base<Behaviour>()
        .Field("_LeftTrigger", &ExperienceOrganEvent::_LeftTrigger)
        .Field("_RightTrigger", &ExperienceOrganEvent::_RightTrigger);
    Registry::Register<BalloonEvent>("BalloonEvent")
        .Base<Behaviour>()
        .Field("m_time", &BalloonEvent::m_time)
        .Field("m_OffestX", &BalloonEvent::m_OffestX)
        .Field("m_OffestY", &BalloonEvent::m_OffestY)
        .Method("OnClick", &BalloonEvent::OnClick)
        .Method("RandomPosition", &BalloonEvent::RandomPosition)
        .Method("BalloonDestroy", &BalloonEvent::BalloonDestroy);
    // The duration key is _Time here but m_time for BalloonEvent, so the two are not
    // interchangeable. Spellings such as OffestX and DestoryBubble are part of the keys too.
    Registry::Register<BubbleEvent>("BubbleEvent")
        .Base<Behaviour>()
        .Field("_Time", &BubbleEvent::_Time)
        .Field("m_OffestX", &BubbleEvent::m_OffestX)
        .Field("m_OffestY", &BubbleEvent::m_OffestY)
        .Method("RandomPosition", &BubbleEvent::RandomPosition)
        .Method("DestoryBubble", &BubbleEvent::DestoryBubble);
    Registry::Register<BirdEvet>("BirdEvet")
        .Base<Behaviour>()
        .Field("_trigger", &BirdEvet::_trigger)
        .Field("_target", &BirdEvet::_target)
        .Method("ChangeState", &BirdEvet::ChangeState)
        .Method("BirdFly", &BirdEvet::BirdFly)
        .Method("DestoryBird", &BirdEvet::DestoryBird);
    // Neither method looks at the trigger's collider, so a call by either name works even after
    // the fireworks have been set off.
    Registry::Register<FireworksEvent>("FireworksEvent")
        .Base<Behaviour>()
        .Field("_firework", &FireworksEvent::_firework)
        .Method("FireworksAudio", &FireworksEvent::FireworksAudio)
        .Method("IE_DestroyFirework", &FireworksEvent::IE_DestroyFirework);
    // These three values set the length of a trip: by default an unrotated cloud covers 430 units
    // at 0.6 units per second, about 717 seconds in view.
    Registry::Register<CloudMoveScripts>("CloudMoveScripts")
        .Base<Behaviour>()
        .Field("_StartPosX", &CloudMoveScripts::_StartPosX)
        .Field("_EndPosX", &CloudMoveScripts::_EndPosX)
        .Field("_Speed", &CloudMoveScripts::_Speed);
}

}  // namespace lh::game
