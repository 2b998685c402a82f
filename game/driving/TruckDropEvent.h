// TruckDropEvent: a drop zone at a ledge. When the cab (or, reversing, the bed) enters
// the zone's trigger it takes the truck over and pushes it over the edge at speed 3 under
// triple gravity with the driver nervous; the truck rolls freely from the moment a wheel
// touches the landing floor's trigger, and control comes back once both wheels are down.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Truck;

class TruckDropEvent : public Behaviour {
public:
    Ref<SceneObject> _DropFloor;  // the landing floor below the ledge: a trigger
    Ref<Truck> m_Truck;
    bool m_Drop = false;
    bool m_IsLeftDrop = false, m_IsRightDrop = false;
    int m_Index = 0;  // drops started since the last landing; a drop starts only at 0

    // The held-finger re-check: a finger still held drives on at once.
    void RecognitionFingerDown();

    void Start() override;
    void Update() override;

private:
    void OnZoneEnter(Collider2D* other);
    void OnFloor(Collider2D* other);
    void SetGravity(float scale);
};

}  // namespace lh::game
