// SelectLevelsEvent: one big picture button of the level selection screen. Its object's
// name is the scene it opens ("foodloading", "fruitloading", "toyloading",
// "carloading"): renaming a button changes where it leads. The first press switches off
// every level button of the screen, plays a short squeeze and asks for the scene 0.45 s
// later; if the loader refuses (a change already under way) the buttons come back.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class Collider2D;
}

namespace lh::game {

class SelectLevelsEvent : public Behaviour {
public:
    std::vector<Ref<Collider2D>> _LevelCollider2d;  // the tap colliders of every level button

    static constexpr const char* kMusic = "stage_guilty_pleasure_loop";
    static constexpr const char* kPressSound = "stage_select";
    static constexpr float kSqueeze = 0.9f;  // scale at the bottom of the press
    static constexpr float kSqueezeTime = 0.15f;  // seconds down, and again back up
    static constexpr float kSettleTime = 0.3f;  // seconds between the way back and the request

    void Start() override;
    void OnPress(bool down) override;
    Routine IE_OnClickButton();

private:
    void SetButtons(bool on);
};

}  // namespace lh::game
