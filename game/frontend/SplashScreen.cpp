#include "game/frontend/SplashScreen.h"

#include "core/Transform.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrLevel.h"
#include "gui/TweenPosition.h"

namespace lh::game {

namespace {

struct BrandStep {
    const char* clip;
    float wait;  // seconds until the next step; each sound starts when the last wait ends
};

// Sounds overlap when a clip outlasts its wait: the rhythm is fixed, not the clip lengths.
constexpr BrandStep kBrandSteps[] = {
    {"tessomar_idea", 0.7f},      {"tessomar_aha", 0.6f}, {"tessomar_water", 0.5f},
    {"tessomar_new_brand", 1.5f}, {"tessomar_end", 0.3f},
};

}  // namespace

void SplashScreen::Start() { StartRoutine(IE_Splash()); }

Routine SplashScreen::IE_Splash() {
    for (const BrandStep& step : kBrandSteps) {
        App::MgrAudio()->Play(step.clip, false, 1, 1);
        co_await Seconds(step.wait);
    }
    if (_Tessomar) {
        Vec3 at = _Tessomar->transform()->localPosition();
        TweenPosition::Begin(_Tessomar.Get(), kSlideTime, at - Vec3(0, kSlideDrop, 0));
    } else {
        App::LogWarning("SplashScreen: no _Tessomar to slide away");
    }
    co_await Seconds(kSlideTime);
    App::MgrLevel()->Load(kNextScene, kLoadDelay, LoadType::StreamAsync);
}

}  // namespace lh::game
