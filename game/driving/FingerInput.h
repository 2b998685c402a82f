// FingerInput: the fingers the truck answers to. On a touch screen these are the gesture
// library's fingers (the mouse acts as one); on a desktop the Right and Left arrow keys
// each act as a finger held in the middle of the right or left half of the screen, so
// the level can be played from a keyboard.
#pragma once

#include <vector>

#include "core/Component.h"

namespace lh::game {

class FingerInput {
public:
    // Finger ids of the two key fingers; far above any real touch id.
    static constexpr int kRightKeyFinger = 1000;
    static constexpr int kLeftKeyFinger = 1001;

    // The fingers on the screen now, in the order they went down, then the held arrow keys
    // (Right before Left).
    static std::vector<FingerEvent> Touching();
    // The finger an arrow key stands for, at the current screen size (pixels, origin
    // bottom-left).
    static FingerEvent KeyFinger(bool right);
    // Screen width in pixels, as the truck's halves are measured.
    static int ScreenWidth();
};

}  // namespace lh::game
