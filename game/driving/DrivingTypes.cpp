/*
 * Binds the driving behaviours to the strings by which the registry knows them. Each type gets its
 * own chain that names its base and then, where it has them, the fields, enum values and methods
 * to expose. References that a behaviour looks up for itself in Start, such as the truck found by
 * tag, are left out.
 */
#include "game/driving/DrivingTypes.h"

#include "anim/Animator.h"
#include "game/driving/BrakeHandDetection.h"
#include "game/driving/CameraFollowTrack.h"
#include "game/driving/ChangeTruckSpeed.h"
#include "game/driving/DriveHint.h"
#include "game/driving/GameOver.h"
#include "game/driving/InitTruck.h"
#include "game/driving/StarEvent.h"
#include "game/driving/SuccessfulStarEvent.h"
#include "game/driving/Truck.h"
#include "game/driving/TruckDropEvent.h"
#include "game/driving/TruckWheelsEvent.h"
#include "render/SpriteRenderer.h"
#include "scene/Registry.h"

namespace lh::game {

// The compiler checks the member pointers but not the strings beside them. After renaming a C++
// member, the pointer has to change here, while its string can stay so that whatever uses the old
// name still matches.
void RegisterDrivingTypes() {
    // Enum names are paired with numbers by hand, so reordering Truck's enumerators means checking
    // these pairs too. The strings are literal keys: "Defult" and "Engine_Drving" have to be
    // matched with exactly this spelling.
    Registry::Register<Truck>("Truck")
        .Base<Behaviour>()
        .Field("_TruckBody", &Truck::_TruckBody)
        .Field("_Trailer", &Truck::_Trailer)
        .Field("_Joint", &Truck::_Joint)
        .Field("_Dust", &Truck::_Dust)
        .Field("_LeftLoadingPoint", &Truck::_LeftLoadingPoint)
        .Field("_CenterLoadingPoint", &Truck::_CenterLoadingPoint)
        .Field("_RightLoadingPoint", &Truck::_RightLoadingPoint)
        .Field("_Lights", &Truck::_Lights)
        .Field("_Exhaust", &Truck::_Exhaust)
        .Field("_PlayerAnimator", &Truck::_PlayerAnimator)
        .Field("_Wheels", &Truck::_Wheels)
        .Field("_Smokes", &Truck::_Smokes)
        .Field("_IsChangeForce", &Truck::_IsChangeForce)
        .Enum("_ControllerState", &Truck::_ControllerState,
              {{"Defult", 0}, {"SystemController", 1}, {"PlayerController", 2}, {"NoneController", 3}})
        .Enum("_PlayerState", &Truck::_PlayerState,
              {{"Idle", 0}, {"Happy", 1}, {"Sad", 2}, {"Nervous", 3}, {"Driving", 4}})
        .Enum("_TruckState", &Truck::_TruckState, {{"Forward", 0}, {"Back", 1}, {"Brakehand", 2}, {"Intra", 3}})
        .Enum("_TruckAudio", &Truck::_TruckAudio,
              {{"Engine_Start", 0}, {"Engine_Drving", 1}, {"Engine_Brakehand", 2}, {"Engine_Close", 3}})
        .Enum("_SmokeType", &Truck::_SmokeType, {{"Red", 0}, {"Yellow", 1}, {"Blue", 2}, {"Green", 3}, {"Orange", 4}})
        .Field("_Smoke", &Truck::_Smoke)
        .Field("_BrakeHand", &Truck::_BrakeHand)
        .Method("DragonHappy", &Truck::DragonHappy)
        .Method("DragonSad", &Truck::DragonSad)
        .Method("DragonNervous", &Truck::DragonNervous)
        .Method("InitData", &Truck::InitData)
        .Method("BrakehandSmoke", &Truck::BrakehandSmoke);
    // LightDefultModel is registered as a method, so it can be reached by name as well as through
    // a direct call.
    Registry::Register<InitTruck>("InitTruck")
        .Base<Behaviour>()
        .Enum("_model", &InitTruck::_model, {{"Defult", 0}, {"Loading", 1}, {"Experience", 2}})
        .Field("G_Truck", &InitTruck::G_Truck)
        .Method("LightDefultModel", &InitTruck::LightDefultModel);
    Registry::Register<TruckDropEvent>("TruckDropEvent")
        .Base<Behaviour>()
        .Field("_DropFloor", &TruckDropEvent::_DropFloor);
    // This type and the next two expose nothing beyond the base. ChangeTruckSpeed and
    // BrakeHandDetection find their truck in Start, so they have no reference to set.
    Registry::Register<TruckWheelsEvent>("TruckWheelsEvent").Base<Behaviour>();
    Registry::Register<ChangeTruckSpeed>("ChangeTruckSpeed").Base<Behaviour>();
    Registry::Register<BrakeHandDetection>("BrakeHandDetection").Base<Behaviour>();
    // Sc_Truck and _transform are absent because Start fills them. The two limits matter most
    // here, as the camera doesn't follow until _StartX is less than _EndX.
    Registry::Register<CameraFollowTrack>("CameraFollowTrack")
        .Base<Behaviour>()
        .Field("disZ", &CameraFollowTrack::disZ)
        .Field("_EndX", &CameraFollowTrack::_EndX)
        .Field("_StartX", &CameraFollowTrack::_StartX);
    Registry::Register<StarEvent>("StarEvent").Base<Behaviour>().Method("DestroyStar", &StarEvent::DestroyStar);
    // _Stop and _Successful have to be supplied from outside, since GameOver has no lookup for
    // them; its camera and truck it finds by tag.
    Registry::Register<GameOver>("GameOver")
        .Base<Behaviour>()
        .Field("_Stop", &GameOver::_Stop)
        .Field("_Successful", &GameOver::_Successful)
        .Field("_LevelName", &GameOver::_LevelName);
    // IE_InitStar and HeHeng are exposed next to StartPlay, so renaming one of them affects uses
    // by string that the compiler can't find.
    Registry::Register<SuccessfulStarEvent>("SuccessfulStarEvent")
        .Base<Behaviour>()
        .Field("_Star", &SuccessfulStarEvent::_Star)
        .Field("_StarPos", &SuccessfulStarEvent::_StarPos)
        .Method("StartPlay", &SuccessfulStarEvent::StartPlay)
        .Method("IE_InitStar", &SuccessfulStarEvent::IE_InitStar)
        .Method("HeHeng", &SuccessfulStarEvent::HeHeng);
    // The idle time and the two display objects are exposed, while the hint's progress and its
    // truck reference stay private.
    Registry::Register<DriveHint>("DriveHint")
        .Base<Behaviour>()
        .Field("_IdleSeconds", &DriveHint::_IdleSeconds)
        .Field("_Hand", &DriveHint::_Hand)
        .Field("_Ring", &DriveHint::_Ring);
}

}  // namespace lh::game
