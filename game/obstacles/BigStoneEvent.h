// BigStoneEvent: a boulder in the road. Its own trigger, ahead of the boulder, makes the
// driver flinch when the cab reaches it (once; the trigger object is gone 1.2 s later);
// every knock of the cab against the boulder (_Stone) thuds.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Truck;

class BigStoneEvent : public Behaviour {
public:
    Ref<SceneObject> _Stone;  // the boulder: a solid collider, heard through its relay
    Ref<Truck> m_Truck;
    Ref<Collider2D> m_Collider2d;  // its own trigger

    Routine IE_NervousDelaty();
    void RecognitionFingerDown();

    void Start() override;
    void OnTriggerEnter2D(Collider2D* other) override;
};

}  // namespace lh::game
