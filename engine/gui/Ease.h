// Ease curves for tweens and motions, known by name in content ("linear", "easeOutQuad",
// "easeInOutSine", "easeOutBack", ...). The curves are tweeny's.
#pragma once

#include <optional>
#include <string_view>

namespace lh {

enum class Ease {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
};

namespace Easing {
// The eased fraction for t in [0, 1] (t is clamped). Exactly 0 at t = 0 and 1 at t = 1
// for every curve; back and elastic curves leave [0, 1] in between.
float Evaluate(Ease ease, float t);
// The curve of a content name, or nullopt for an unknown one.
std::optional<Ease> FromName(std::string_view name);
// The content name of a curve ("easeOutQuad").
const char* Name(Ease ease);
// Every curve with its name, in declaration order; for content registration.
struct Entry {
    const char* name;
    Ease ease;
};
const Entry* All(int* count);
}  // namespace Easing

}  // namespace lh
