// UnilateralBridgeEvent: a one-sided bridge whose deck tips under the truck. While the
// front wheel is on the bridge the deck's free end (_Target) stands at a height that falls
// from m_H, with the truck's first wheel at _Left, to 0 at _Right, and the deck turns about
// its own origin to follow it. The first wheel to roll on while driving forward makes the
// driver nervous for a moment.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Truck;

class UnilateralBridgeEvent : public Behaviour {
public:
    Ref<SceneObject> _Bridge;  // the deck, turned about its own origin
    Ref<SceneObject> _Target;  // the point the free end follows; its local height is driven
    Ref<SceneObject> _Trigger;  // covers the bridge
    Ref<Transform> _Left, _Right;  // world x where the tipping starts and ends

    float m_Distance = 0;  // _Right x - _Left x, measured before the first frame
    float m_CurrentDis = 0;  // _Right x - the first wheel's x
    float m_H = 5.4f;  // greatest height of _Target
    float m_CurrentH = 0;
    float m_CurrentAngular = 0;  // degrees
    bool m_IsRotate = false;  // the deck follows the truck
    Ref<Truck> m_Truck;
    int m_Index = 0;  // wheels counted in since the front wheel last left

    // Sets the free end's height from the first wheel and turns the deck after it. Does
    // nothing for a truck without wheels or a bridge whose _Left and _Right share one x.
    void BridgeRotate();
    Routine IE_NervousDelaty();
    void RecognitionFingerDown();

    void Start() override;
    void Update() override;

private:
    void OnEnter(Collider2D* other);
    void OnExit(Collider2D* other);
};

}  // namespace lh::game
