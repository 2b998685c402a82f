/*
 * Turns a normalized time into an eased fraction and translates between easing curves and their
 * text names. Evaluate handles the ends of the range itself and passes what lies strictly between
 * 0 and 1 to Curve, which picks the matching tweeny function. The name look-ups and the listing
 * share one constant table, separate from Curve's switch, so a new curve needs an entry in both.
 * Nothing here keeps state between calls.
 */
#include "gui/Ease.h"

#include <cmath>
#include <iterator>

#include <tweeny/easing.h>

#include "core/Math.h"

namespace lh {

namespace {
using E = tweeny::easing;

// Both look-ups scan from the top, so the first match wins if a name or value is ever repeated.
// All exposes this order to its callers.
constexpr Easing::Entry kEntries[] = {
    {"linear", Ease::Linear},
    {"easeInQuad", Ease::EaseInQuad},
    {"easeOutQuad", Ease::EaseOutQuad},
    {"easeInOutQuad", Ease::EaseInOutQuad},
    {"easeInCubic", Ease::EaseInCubic},
    {"easeOutCubic", Ease::EaseOutCubic},
    {"easeInOutCubic", Ease::EaseInOutCubic},
    {"easeInQuart", Ease::EaseInQuart},
    {"easeOutQuart", Ease::EaseOutQuart},
    {"easeInOutQuart", Ease::EaseInOutQuart},
    {"easeInQuint", Ease::EaseInQuint},
    {"easeOutQuint", Ease::EaseOutQuint},
    {"easeInOutQuint", Ease::EaseInOutQuint},
    {"easeInSine", Ease::EaseInSine},
    {"easeOutSine", Ease::EaseOutSine},
    {"easeInOutSine", Ease::EaseInOutSine},
    {"easeInExpo", Ease::EaseInExpo},
    {"easeOutExpo", Ease::EaseOutExpo},
    {"easeInOutExpo", Ease::EaseInOutExpo},
    {"easeInCirc", Ease::EaseInCirc},
    {"easeOutCirc", Ease::EaseOutCirc},
    {"easeInOutCirc", Ease::EaseInOutCirc},
    {"easeInBounce", Ease::EaseInBounce},
    {"easeOutBounce", Ease::EaseOutBounce},
    {"easeInOutBounce", Ease::EaseInOutBounce},
    {"easeInElastic", Ease::EaseInElastic},
    {"easeOutElastic", Ease::EaseOutElastic},
    {"easeInOutElastic", Ease::EaseInOutElastic},
    {"easeInBack", Ease::EaseInBack},
    {"easeOutBack", Ease::EaseOutBack},
    {"easeInOutBack", Ease::EaseInOutBack},
};

// Expects t strictly between 0 and 1, which Evaluate ensures. Each tweeny call runs from 0 to 1,
// so the result is the eased fraction itself: EaseInQuad at 0.5 gives 0.25.
float Curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::EaseInQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::EaseOutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::EaseOutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
        case Ease::EaseOutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
        case Ease::EaseOutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::EaseOutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::EaseOutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInCirc: return E::circularIn.run(t, 0.0f, 1.0f);
        case Ease::EaseOutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::EaseOutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::EaseOutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInBack: return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::EaseOutBack: return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::EaseInOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only for a value outside the cases above, which then behaves as linear.
    return t;
}
}  // namespace

namespace Easing {

// The ends are exact for every curve, and infinite input lands on them too. Between them the
// result is not clamped: the back and elastic curves go outside 0 to 1, so callers must accept
// overshoot.
float Evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    float v = Curve(ease, t);
    // A curve result that is infinite or NaN falls back to linear progress.
    return std::isfinite(v) ? v : t;
}

// The match is exact and case-sensitive: "EaseInQuad" finds nothing, "easeInQuad" does.
std::optional<Ease> FromName(std::string_view name) {
    for (const auto& e : kEntries)
        if (name == e.name) return e.ease;
    // Unknown names give an empty optional, so the caller chooses the fallback.
    return std::nullopt;
}

const char* Name(Ease ease) {
    for (const auto& e : kEntries)
        if (e.ease == ease) return e.name;
    // A value missing from the table reads as linear, in line with Curve's own fallback.
    return "linear";
}

// The returned array is static, so callers must not free it. count may be null, but the array has
// no end marker, so its length comes only from there.
const Entry* All(int* count) {
    if (count) *count = static_cast<int>(std::size(kEntries));
    return kEntries;
}

}  // namespace Easing
}  // namespace lh
