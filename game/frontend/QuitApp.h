// QuitApp: the back key (Android's back button, Escape on a desktop) in one scene. It acts
// on the frame the key goes down, never on a key held from an earlier scene:
//   Quit           leaves the application at once;
//   EXP            opens the pause-and-ask dialog "Confirm/ConfirmView" under the GUI root,
//                  unless one is open or the level has switched its GUI input off (the
//                  finish, a bridge lift: the game then runs a sequence of its own and a
//                  frozen dialog could not be answered);
//   Title, Defult  loads "title" with the loading screen.
// The scene loader removes this object when a load starts, so the key does nothing while
// the scene changes.
#pragma once

#include "core/Component.h"

namespace lh::game {

class QuitApp : public Behaviour {
public:
    enum class BackType { Defult = 0, Quit = 1, Title = 2, EXP = 3 };

    BackType _BackType = BackType::Title;

    static constexpr const char* kConfirmView = "Confirm/ConfirmView";
    static constexpr const char* kTitle = "title";

    void Update() override;

    // What one press of the back key does in this scene (Update calls it on the key's edge).
    void Back();
};

}  // namespace lh::game
