// Logo: the animated logo sketch. The sketch's animation calls the public operations
// below at its key frames for their sounds; TruckAppear makes the scene skippable. A tap
// on _ClickButton, or the timer kLeaveDelay seconds after the start, leaves for "title"
// once. Taps before the truck has passed in do nothing and are not remembered.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Logo : public Behaviour {
public:
    Ref<SceneObject> _ClickButton;  // the full-screen tap area (a collider the GUI input hits)
    Ref<SceneObject> _Box;  // the sketch's box, inactive until BoxAni shows it
    // While true, taps and the timer do nothing: true until TruckAppear, and again once
    // leaving has started.
    bool m_Click = true;

    static constexpr float kLeaveDelay = 3.8f;  // seconds from the start to the timed leave
    static constexpr float kBoxBombDelay = 1.1f;  // seconds from BoxAni to its burst sound
    static constexpr const char* kNextScene = "title";

    // Puts the click listener on _ClickButton and starts the leave timer on MgrTool.
    void Start() override;

    // Animation events; each sound plays once, not looping, through MgrAudio.
    void TruckAppear();  // "fast_downhill_truck_pass"; the sketch may now be skipped
    void CarTire();  // "car_tire"
    void BoxAni();  // shows _Box; "box_bomb" kBoxBombDelay later, on MgrTool
    void BoxDown();  // "box_down"
    void BoxExplosion();  // "box_bomb"

    // The leave step of both exits: asks for "title" when the scene is skippable. When
    // the loader refuses (a load still under way) the scene stays skippable, so a later
    // tap or the timer can still leave.
    void Leave();
};

}  // namespace lh::game
