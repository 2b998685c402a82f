// SplashScreen: the brand sequence of the first scene. Five brand sounds at fixed
// intervals, then the brand logo slides down out of view and "logo" is requested, 4.1 s
// after the scene started. Nothing skips it.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class SplashScreen : public Behaviour {
public:
    Ref<SceneObject> _Tessomar;  // the brand logo; slides kSlideDrop units down at the end

    static constexpr float kSlideDrop = 15;  // world units
    static constexpr float kSlideTime = 0.5f;  // seconds of the slide and of the wait after it
    static constexpr float kLoadDelay = 0.1f;  // seconds between the request and the switch
    static constexpr const char* kNextScene = "logo";

    // Starts IE_Splash before the scene's first frame.
    void Start() override;
    // The whole sequence: sounds, slide, request. Runs once per scene.
    Routine IE_Splash();
};

}  // namespace lh::game
