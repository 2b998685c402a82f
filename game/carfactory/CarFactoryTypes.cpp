/*
 * Enters the car factory's five behaviours in the type registry, tying each name string to a
 * field, an enum value or a method. Fields that the behaviours look up or count for themselves at
 * run time, such as the m_ ones, are not entered. The enum tables restate the numbers in the class
 * declarations, so a change to one must be made in both.
 */
#include "game/carfactory/CarFactoryTypes.h"

#include "game/carfactory/Car.h"
#include "game/carfactory/CarFactory_InitTruck.h"
#include "game/carfactory/CarLoadUp.h"
#include "game/carfactory/CarOnClickEvent.h"
#include "game/carfactory/Car_ConveyorMove.h"
// Complete types for the fields that refer to them.
#include "game/goods/LoadFoodFinish.h"
#include "physics/Collider2D.h"
#include "scene/Registry.h"

namespace lh::game {

void RegisterCarFactoryTypes() {
    Registry::Register<Car>("Car")
        .Base<Behaviour>()
        .Field("_CarBody", &Car::_CarBody)
        .Field("_Wheels", &Car::_Wheels)
        .Field("_Speed", &Car::_Speed)
        .Field("_IsStart", &Car::_IsStart)
        .Field("_Forward", &Car::_Forward);
    // The numbers of _CarLayer are slot indices: CarLiftTargetPosition casts the index of a slot
    // name straight to this enum, so One to Five must stay in slot order.
    Registry::Register<Car_ConveyorMove>("Car_ConveyorMove")
        .Base<Behaviour>()
        .Enum("_CarLayer", &Car_ConveyorMove::_CarLayer,
              {{"One", 0}, {"Two", 1}, {"Three", 2}, {"Four", 3}, {"Five", 4}})
        .Field("_FloorCollider", &Car_ConveyorMove::_FloorCollider)
        .Field("_CarColliders", &Car_ConveyorMove::_CarColliders)
        .Field("_Car", &Car_ConveyorMove::_Car)
        .Field("_CarPrefabs", &Car_ConveyorMove::_CarPrefabs)
        .Field("_StopTrigger", &Car_ConveyorMove::_StopTrigger)
        .Field("_ConveyorCollider", &Car_ConveyorMove::_ConveyorCollider)
        .Field("_Conveyor", &Car_ConveyorMove::_Conveyor)
        .Method("AutomaticMatchingPosition", &Car_ConveyorMove::AutomaticMatchingPosition);
    // _Collider is entered, but CarOnClickEvent::Start replaces whatever it holds with the slot's
    // own collider.
    Registry::Register<CarOnClickEvent>("CarOnClickEvent")
        .Base<Behaviour>()
        .Enum("_PosState", &CarOnClickEvent::_PosState, {{"Full", 0}, {"Empty", 1}})
        .Enum("_Type", &CarOnClickEvent::_Type, {{"Car01", 0}, {"Car02", 1}, {"Car03", 2}, {"Car04", 3}, {"Car05", 4}})
        .Field("_Car", &CarOnClickEvent::_Car)
        .Field("_CarPrefab", &CarOnClickEvent::_CarPrefab)
        .Field("_StopTrigger", &CarOnClickEvent::_StopTrigger)
        .Field("_LoadFoodFinish", &CarOnClickEvent::_LoadFoodFinish)
        .Field("_Collider", &CarOnClickEvent::_Collider);
    Registry::Register<CarLoadUp>("CarLoadUp")
        .Base<Behaviour>()
        .Enum("_State", &CarLoadUp::_State, {{"Empty", 0}, {"Loading", 1}, {"Full", 2}, {"Uninstall", 3}})
        .Field("_OnClickTrigger", &CarLoadUp::_OnClickTrigger)
        .Field("_Trigger", &CarLoadUp::_Trigger)
        .Field("_ControllerRod", &CarLoadUp::_ControllerRod)
        .Method("OnClickCarExit", &CarLoadUp::OnClickCarExit)
        .Method("ControllerRodAni", &CarLoadUp::ControllerRodAni);
    // The order of both lists matters: CarIndexOf gives 2 for "Car_03(Clone)" and LoadCar then
    // takes entry 2 of _Cars, while _Trucks is indexed by the body's place in
    // InitTruck::BodyNames.
    Registry::Register<CarFactory_InitTruck>("CarFactory_InitTruck")
        .Base<Behaviour>()
        .Enum("_Modle", &CarFactory_InitTruck::_Modle, {{"Defult", 0}, {"Loading", 1}, {"Experience", 2}})
        .Field("_Cars", &CarFactory_InitTruck::_Cars)
        .Field("_Trucks", &CarFactory_InitTruck::_Trucks);
}

}  // namespace lh::game
