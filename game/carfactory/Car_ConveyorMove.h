// Car_ConveyorMove: the five-layer car rack of the car factory, on "Conveyor_Total". A
// finger drags the rack (_Conveyor) up and down between its two rest positions; tapping a
// car lines its layer up with the road to the carrier. While a car drives, the road
// colliders are solid and the rack cannot be dragged; otherwise the road is open and the
// rack can be dragged.
//
// Layers and slots belong together by index: "Car01_Collider" is index 0, layer One, rack
// local y 0; each next one is one layer (m_MoveUint) lower, down to "Car05_Collider" at
// -14.4. A car that drives for 10 s without reaching the truck or its slot is put back
// into its slot, so the factory never waits for a car that is stuck or fell off the road.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {
class Collider2D;
}

namespace lh::game {

class Car;
class CarLoadUp;
class CarOnClickEvent;

class Car_ConveyorMove : public Behaviour {
public:
    enum class SelectCarLayer { One = 0, Two = 1, Three = 2, Four = 3, Five = 4 };

    SelectCarLayer _CarLayer = SelectCarLayer::Three;
    std::vector<Ref<Collider2D>> _FloorCollider;  // the road from the rack to the truck
    std::vector<Ref<Collider2D>> _CarColliders;  // the five slots' tap colliders
    std::vector<Ref<SceneObject>> _Car;  // the still display car of each slot
    std::vector<Ref<SceneObject>> _CarPrefabs;  // the driving car template of each slot
    std::vector<Ref<SceneObject>> _StopTrigger;  // each slot's stop trigger
    Ref<Collider2D> _ConveyorCollider;  // the rack's drag surface
    Ref<SceneObject> _Conveyor;  // the rack that moves

    // The slot whose car is on the truck, on its way, or next to go.
    Ref<CarOnClickEvent> _SelectCurrentCarPos;
    std::string _SelectCurrentCarName;
    // A pending swap: a non-empty name means the car now on or heading for the truck must
    // come back before the current one drives out.
    Ref<CarOnClickEvent> _SelectBeforeCarPos;
    std::string _SelectBeforeCarName;

    Vec3 m_V3;  // the drag step; only y is written
    Ref<CarLoadUp> m_CarLoadUp;
    Ref<CarOnClickEvent> m_CarOnClickEvent;  // the slot of the car that is out
    Ref<Car> m_Car;  // the car that is out
    float m_MoveUint = 3.6f;  // height of one layer
    float m_Rate = 0.02f;  // rack movement per screen pixel of drag
    float m_UpOffestY = 0;  // upper rest position (local y)
    float m_DownOffestY = -14.4f;  // lower rest position (local y)
    float m_DriveTime = 0;  // seconds the car out has driven without arriving
    static constexpr float kDriveTimeout = 10;  // then it is put back into its slot
    static constexpr float kDragSlack = 4;  // how far past a rest position a drag may go

    // The slot index (0..4) of a slot object's name, or -1 for any other name.
    static int IndexOf(const std::string& slotName);
    // The rack's local y for a layer.
    float LayerY(SelectCarLayer layer) const { return -m_MoveUint * static_cast<int>(layer); }

    void Start() override;
    void Update() override;  // collider gating and the drive timeout

    // Aligns the rack to _CarLayer over 0.5 s; no slot can be tapped for 0.5 s after.
    void AutomaticMatchingPosition();
    // Open: the road is solid and the rack cannot be dragged; closed: the reverse.
    void OpenAndCloseFloorCollider(bool Open);
    // Sends the car of the named slot out at once (the second half of a swap).
    void SelectCarInitCar(const std::string& name, CarOnClickEvent* slot);
    // The rack's movement sound for a move to that local y.
    void ConveyorMoveAudio(Vec3 target);
    // Remembers the car that just left, so the drive timeout can bring it home.
    void CarSentOut(Car* car, CarOnClickEvent* slot);

    Routine IE_OpenCarColliders();
    Routine IE_OpenStopTrigger(Ref<SceneObject> _collider);

    // The drag surface's GUI events.
    void OnConveyorDrag(Vec2 delta);
    void OnConveyorPress(bool down);
};

}  // namespace lh::game
