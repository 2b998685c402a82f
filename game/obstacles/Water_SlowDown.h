// Water_SlowDown: a water zone the truck cannot reverse in. While the rear wheel
// ("轮胎_L") is inside the zone's own trigger, a reverse is cancelled at once: the truck
// rolls to a stop. Driving forward is not touched.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Truck;

class Water_SlowDown : public Behaviour {
public:
    Ref<Truck> m_Truck;

    void Start() override;
    void OnTriggerStay2D(Collider2D* other) override;
};

}  // namespace lh::game
