// CarOnClickEvent: one slot of the car rack ("Car01_Collider" … "Car05_Collider"). A tap
// on the slot's car makes it bounce and honk and, depending on the loading point's state,
// sends it out to the carrier, queues it behind the car that is out, or sends the loaded
// car home first. The slot's stop trigger catches its own car when it rolls back: the
// driving car is removed and the still display car stands in the slot again.
//
// A finger that drags from a car instead of tapping it scrolls the rack, as a drag on the
// rack's own surface does (and, like it, only while the rack may be dragged).
//
// The flow knows slots by their object names; _Type is for the scene's author only.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {
class Collider2D;
}

namespace lh::game {

class Car;
class CarLoadUp;
class Car_ConveyorMove;
class LoadFoodFinish;

class CarOnClickEvent : public Behaviour {
public:
    enum class CarPositionState { Full = 0, Empty = 1 };
    enum class CarType { Car01 = 0, Car02 = 1, Car03 = 2, Car04 = 3, Car05 = 4 };

    CarPositionState _PosState = CarPositionState::Full;  // the slot's car stands in it
    CarType _Type = CarType::Car05;
    Ref<SceneObject> _Car;  // the still display car in this slot
    Ref<SceneObject> _CarPrefab;  // the driving car this slot sends out
    Ref<SceneObject> _StopTrigger;  // catches this slot's car when it comes back
    Ref<LoadFoodFinish> _LoadFoodFinish;
    Ref<Collider2D> _Collider;  // the tap collider; the slot's own one from Start on
    Ref<Collider2D> m_OnClickTrigger;
    Ref<SceneObject> m_TempCar;  // the car that last came home
    Ref<Car> m_Car;
    Ref<Car_ConveyorMove> m_Car_ConveyorMove;
    Ref<CarLoadUp> m_CarLoadUp;

    void Start() override;
    void OnClick() override;
    void OnDrag(Vec2 delta) override;
    void OnPress(bool down) override;

    // Sets the rack's layer from a slot name and aligns the rack; other names do nothing.
    void CarLiftTargetPosition(const std::string& name);
    // Puts a car that came back (or never arrived) into this slot and removes it.
    void CarPlace(SceneObject* car);
    void OnClickCarAudio();

    Routine IE_ClickAnimation();
    Routine IE_InitCar();
    Routine IE_OpenNestCar();

private:
    void OnStopTriggerEnter(Collider2D* other);
    void HideExitButtonIfShown();
};

}  // namespace lh::game
