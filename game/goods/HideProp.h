// HideProp: a catch zone below the conveyor. Whatever falls into its trigger is put under
// the zone and switched off, for good.
#pragma once

#include "core/Component.h"

namespace lh::game {

class HideProp : public Behaviour {
public:
    void Start() override;
};

}  // namespace lh::game
