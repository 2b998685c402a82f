/*
 * Merges real touches and held arrow keys into one finger list, so callers need no separate
 * keyboard path.
 */
#include "game/driving/FingerInput.h"

#include "input/Gestures.h"
#include "input/Input.h"
#include "render/Camera.h"

namespace lh::game {

int FingerInput::ScreenWidth() { return static_cast<int>(Camera::ScreenSize().x); }

// On a 1280 x 720 screen the right key presses at (960, 360) and the left key at (320, 360).
FingerEvent FingerInput::KeyFinger(bool right) {
    Vec2 screen = Camera::ScreenSize();
    FingerEvent e;
    e.fingerId = right ? kRightKeyFinger : kLeftKeyFinger;
    e.position = {screen.x * (right ? 0.75f : 0.25f), screen.y * 0.5f};
    return e;
}

std::vector<FingerEvent> FingerInput::Touching() {
    std::vector<FingerEvent> out = Gestures::Touches();
    if (Input::GetKey(SDLK_RIGHT)) out.push_back(KeyFinger(true));
    if (Input::GetKey(SDLK_LEFT)) out.push_back(KeyFinger(false));
    return out;
}

}  // namespace lh::game
