// ConfirmView: the pause-and-ask dialog of the driving levels. While it exists the game's
// time scale is 0, so the level waits behind it; its own press feedback runs on unscaled
// time. closeButton resumes the level, trueButton leaves for "title". However the dialog
// goes (a button, a scene change, any destroy), the time scale is back to 1 afterwards.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class ConfirmView : public Behaviour {
public:
    Ref<SceneObject> _Chinese, _English, _Japanese, _Korean, _ChineseTr, _Russian, _Spanish, _French;
    Ref<SceneObject> closeButton;  // stay
    Ref<SceneObject> trueButton;  // leave

    static constexpr float kPressScale = 1.1f;
    static constexpr float kPressSeconds = 0.1f;

    void Start() override;
    void OnDestroy() override;

    void OnCloseClick();
    void OnTrueClick();

private:
    void Listen(SceneObject* button, void (ConfirmView::*onClick)());
    bool m_Answered = false;
    float m_OpenedAt = 0;  // a second tap in the frames before the dialog goes does nothing
};

}  // namespace lh::game
