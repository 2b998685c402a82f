// StoneColliderTruckEvent: a plain rock that knocks when the cab or the bed bumps it.
#pragma once

#include "core/Component.h"

namespace lh::game {

class StoneColliderTruckEvent : public Behaviour {
public:
    void OnCollisionEnter2D(Collision2D& collision) override;
};

}  // namespace lh::game
