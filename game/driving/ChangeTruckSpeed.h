// ChangeTruckSpeed: a speed-boost zone. While the front wheel is inside going forward the
// truck's target speed is 20; leaving sets it back to 8 when reversing, else 11.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Truck;

class ChangeTruckSpeed : public Behaviour {
public:
    Ref<Truck> m_Truck;

    void Start() override;
    void OnTriggerStay2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;
};

}  // namespace lh::game
