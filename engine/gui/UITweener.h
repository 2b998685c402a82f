// UITweener: the common part of the toolkit's tweens (TweenPosition, TweenScale,
// TweenAlpha). A tween is a behaviour that moves one value from `from` to `to` over
// `duration` seconds while it is enabled, then switches itself off and raises onFinished.
//
// A tween set up disabled in content waits until it is switched on. Tweens run on scaled
// time unless ignoreTimeScale is set; a tween that plays once ends exactly on its end
// value. Main thread only.
#pragma once

#include <type_traits>

#include "core/Component.h"
#include "core/Event.h"
#include "core/SceneObject.h"
#include "gui/Ease.h"

namespace lh {

class UITweener : public Behaviour {
public:
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };

    // Content fields.
    float duration = 1;  // seconds for one pass from `from` to `to`
    float delay = 0;  // seconds before the first pass, counted from the first frame it runs
    Style style = Style::Once;
    bool ignoreTimeScale = false;  // true: runs on unscaled time, also while the time scale is 0
    Ease ease = Ease::Linear;

    // Raised once each time a Once tween reaches its end, after it has switched itself off
    // (a handler may Begin it again). Begin clears it.
    Event<> onFinished;

    // Position of the current pass in [0, 1] before easing.
    float factor() const { return m_Factor; }
    // True while playing from `to` back to `from`.
    bool reversed() const { return m_Direction < 0; }

    // Plays from the current factor towards `to` (forward) or `from` (reverse) and switches
    // the tween on.
    void PlayForward();
    void PlayReverse();
    // Factor back to the start of the direction of play; the value is not sampled until
    // the next frame that runs the tween. The delay counts again.
    void ResetToBeginning();
    // Applies the value of a factor in [0, 1] at once (clamped), without changing the state
    // of play.
    void Sample(float factor);

    void Update() override;

protected:
    // Sets the tweened value. factor is the clamped position of the pass; eased the curve's
    // value there. At factor 0 and 1 a tween sets exactly `from` and `to`.
    virtual void OnSample(float factor, float eased) = 0;

    // The tween of type T on obj (added when missing), given its from/to by setup(T&), then
    // reset for a fresh pass of duration seconds: style Once, no delay, linear, scaled time,
    // factor 0, onFinished cleared, enabled. A duration of 0 or less samples the end at once
    // and finishes on the next frame. Null for a null or dead object (logged).
    template <class T, class Setup>
    static T* BeginTween(SceneObject* obj, float duration, const char* what, Setup&& setup);

private:
    void ResetForBegin(float seconds);

    float m_Factor = 0;
    float m_Direction = 1;
    float m_DelayLeft = 0;
    bool m_Running = false;  // the delay has been taken up for this pass
};

namespace detail {
void ReportBadTweenTarget(const char* what);
}

template <class T, class Setup>
T* UITweener::BeginTween(SceneObject* obj, float seconds, const char* what, Setup&& setup) {
    static_assert(std::is_base_of_v<UITweener, T>);
    if (!obj || !obj->IsAlive()) {
        detail::ReportBadTweenTarget(what);
        return nullptr;
    }
    T* t = obj->GetComponent<T>();
    if (!t) t = obj->AddComponent<T>();
    setup(*t);
    t->ResetForBegin(seconds);
    return t;
}

}  // namespace lh
