// CarLoadUp: the loading point on the carrier's bed ("CarLoadUpPoint"). It catches the
// small car whose right tyre enters the arrival trigger, fastens it to the bed, records
// its name for the driving level, lowers the loading lever and cheers the driver up; a
// tap on the loaded car sends it home again. Once a car has rested on the bed for
// m_StopTime seconds the factory's exit button shows.
//
// _State is the state of the whole car factory, read and written by the rack and its
// slots: Empty (no car out of the rack), Loading (a car drives to the truck), Full (a car
// sits on the truck), Uninstall (a car drives back, or the next car of a swap drives out).
//
// Once the exit button has been pressed the factory is leaving: the loaded car can no
// longer be tapped, nor any car in the rack, so the car the level shows is the one on the
// bed when the truck drove out.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Car;
class Car_ConveyorMove;
class LoadFoodFinish;
class Truck;

class CarLoadUp : public Behaviour {
public:
    enum class LoadUpState { Empty = 0, Loading = 1, Full = 2, Uninstall = 3 };

    LoadUpState _State = LoadUpState::Empty;
    Ref<SceneObject> _OnClickTrigger;  // tap area over the loaded car; active only while one sits there
    Ref<SceneObject> _Trigger;  // the arrival trigger on the bed
    Ref<SceneObject> _ControllerRod;  // the loading lever
    int _Index = 0;  // 1 while the exit button is shown
    Ref<Car> m_Car;  // the car on the truck
    Ref<SceneObject> m_TempCar;  // its root
    Ref<Truck> m_Truck;
    Ref<Car_ConveyorMove> m_Car_ConveyorMove;
    Ref<LoadFoodFinish> m_LoadFoodFinish;
    float m_StopTime = 2;  // seconds a car rests on the truck before the exit button shows
    float m_TempTime = 0;  // seconds it has rested so far
    bool m_Leaving = false;  // the exit button was pressed

    void Start() override;
    void Update() override;  // the exit button timer, and input off once the exit is pressed

    // Takes the car whose right tyre entered the arrival trigger.
    void LoadUp(SceneObject* tyre);
    // Sends the car on the truck back to the rack.
    void OnClickCarExit();
    // Turns the lever by `number` degrees (counter-clockwise) over 0.3 s with its click.
    void ControllerRodAni(int number);
    Routine IE_OpenTrigger();

private:
    void OnArrivalTrigger(Collider2D* other);
    void OnLoadedCarClick();
    bool ExitPressed() const;
    void StopTakingTaps();
};

}  // namespace lh::game
