// EnterGravelBridge: a countdown at the approach to gravel bridges. The front wheel
// entering its trigger starts it once; three seconds later every listed bridge the truck
// has not left yet sags (if it had not) and falls, in crossing order, even ones the truck
// never reached.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class GravelBridgeEvent;

class EnterGravelBridge : public Behaviour {
public:
    std::vector<Ref<GravelBridgeEvent>> _Gravels;  // in crossing order
    Ref<Collider2D> m_collider;  // its own trigger

    Routine IE_OpenCountDown();

    void Start() override;
    void OnTriggerEnter2D(Collider2D* other) override;
};

}  // namespace lh::game
