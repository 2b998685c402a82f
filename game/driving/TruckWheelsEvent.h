// TruckWheelsEvent: the tyre sounds, on each wheel object. A tyre knocking an obstacle or
// a pontoon bridge faster than 2 units/s squeaks; landing on the floor faster than 10
// units/s thumps.
#pragma once

#include "core/Component.h"

namespace lh::game {

class TruckWheelsEvent : public Behaviour {
public:
    void OnCollisionEnter2D(Collision2D& collision) override;
};

}  // namespace lh::game
