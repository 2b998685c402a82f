// AdButton: the title's promotion button. At the start of the title it downloads the
// promotion configuration (keeping the last good one of the run when the download fails or
// brings something that is not a valid configuration), picks the app to show, and slides
// in with that app's picture; a tap opens the panel "Ad/AdView". Without a network the
// button removes itself.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class TweenPosition;
class UITexture;
}  // namespace lh

namespace lh::game {

class AdButton : public Behaviour {
public:
    Ref<UITexture> _Button;
    Ref<TweenPosition> _Tween;

    static constexpr float kUnlockSeconds = 0.3f;

    int m_AppID = -1;  // the app on the button; -1: none

    void Awake() override;
    void Start() override;
    Routine IE_Start();
    void OnButtonClick();
    Routine IE_UnlockClick();

private:
    void Listen();
};

}  // namespace lh::game
