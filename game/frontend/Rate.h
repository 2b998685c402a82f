// Rate: the rating prompt that a small character holds up on the title screen. It counts
// the starts of its scene in "RateInterval" and shows from the third on; a tap opens the
// parental gate, and only a passed gate opens the store's rating page, after which the
// count starts again at -3 (five quiet starts).
#pragma once

#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "game/frame/App.h"

namespace lh {
class SkeletonAnimation;
}

namespace lh::game {

class Rate : public Behaviour {
public:
    Ref<SceneObject> OK;  // the prompt's button, inactive until the prompt shows
    Ref<SceneObject> _Chinese, _English;
    Ref<SkeletonAnimation> m_SkeletonAni;

    static constexpr const char* kKey = "RateInterval";
    static constexpr int kShowFrom = 3;
    static constexpr int kAfterRating = -3;

    static int _RateInterval();
    static void SetRateInterval(int value);

    // The rating page of the build's edition (an App setting); "" when the App is missing.
    static std::string RateUrl();

    void Awake() override;
    void Start() override;

    void PlayAni();
    void OnOKClick();
    // The action behind a passed gate.
    void OpenRatePage();
};

}  // namespace lh::game
