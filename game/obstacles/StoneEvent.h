// StoneEvent: a pile of stones (its children) that bursts apart when the front wheel hits
// it. The stones, which lay with their rotation locked, tumble freely, fade after 0.8 s,
// and the driver flinches; 1.5 s after the hit the pile is gone.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class TweenAlpha;
}

namespace lh::game {

class Truck;

class StoneEvent : public Behaviour {
public:
    Ref<Transform> m_Transform;
    std::vector<Ref<TweenAlpha>> m_Alpha;  // each stone's idle fade, by child index
    std::vector<Ref<Collider2D>> m_Colliders;  // each stone's collider, by child index
    Ref<Collider2D> m_Collider2d;  // its own trigger
    Ref<Truck> m_Truck;

    Routine IE_DestoryStone();
    Routine IE_NervousDelaty();
    void RecognitionFingerDown();

    void Start() override;
    void OnTriggerEnter2D(Collider2D* other) override;
};

}  // namespace lh::game
