// BrakeHandDetection: the floor sensor, a trigger on the truck. While it overlaps a
// collider tagged "Floor" the truck counts as standing on the ground (its brake dust may
// show); leaving one clears that.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Truck;

class BrakeHandDetection : public Behaviour {
public:
    Ref<Truck> m_Truck;

    void Start() override;
    void OnTriggerStay2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;
};

}  // namespace lh::game
