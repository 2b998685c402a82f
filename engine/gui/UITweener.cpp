/*
 * Advances a factor between 0 and 1 each frame and hands it, with its eased value, to the derived
 * tween's OnSample. Update first uses up the delay, then moves the factor by the frame's share of
 * the duration and lets the style decide what happens past either end. The play methods only set
 * direction and state; the value follows in the next Update.
 */
#include "gui/UITweener.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Log.h"
#include "core/Time.h"

namespace lh {

void detail::ReportBadTweenTarget(const char* what) {
    Log::Warning(std::string(what) + "::Begin: the object is null or destroyed");
}

void UITweener::ResetForBegin(float seconds) {
    duration = std::isfinite(seconds) ? seconds : 0.0f;
    delay = 0;
    style = Style::Once;
    ease = Ease::Linear;
    ignoreTimeScale = false;
    onFinished.Clear();
    m_Factor = 0;
    m_Direction = 1;
    m_Running = false;
    SetEnabled(true);
    // Shows the end value at once while m_Factor stays 0; the next Update ends the pass and raises
    // onFinished.
    if (duration <= 0) Sample(1.0f);
}

void UITweener::PlayForward() {
    m_Direction = 1;
    SetEnabled(true);
}

void UITweener::PlayReverse() {
    m_Direction = -1;
    SetEnabled(true);
}

void UITweener::ResetToBeginning() {
    m_Factor = m_Direction < 0 ? 1.0f : 0.0f;
    m_Running = false;
}

void UITweener::Sample(float f) {
    f = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
    OnSample(f, Easing::Evaluate(ease, f));
}

void UITweener::Update() {
    float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (!m_Running) {
        m_Running = true;
        m_DelayLeft = std::isfinite(delay) ? std::max(0.0f, delay) : 0.0f;
    }
    if (m_DelayLeft > 0) {
        float used = std::min(m_DelayLeft, dt);
        m_DelayLeft -= used;
        // Time left over after the delay goes into the pass: with 0.1 s of delay left and a frame
        // of 0.25 s, the factor moves by 0.15 s.
        dt -= used;
        if (m_DelayLeft > 0) return;
    }
    // Written as a negation so that a NaN duration counts as instant too; no division by the
    // duration follows then.
    bool instant = !(duration > 0) || !std::isfinite(duration);
    if (!instant) m_Factor += m_Direction * dt / duration;

    switch (style) {
        case Style::Once:
            if (instant || m_Factor >= 1.0f || m_Factor <= 0.0f) {
                // A pass that has not moved yet (reverse start at 0) still has to move first.
                bool atEnd = instant || (m_Direction > 0 ? m_Factor >= 1.0f : m_Factor <= 0.0f);
                if (atEnd) {
                    m_Factor = instant ? (m_Direction > 0 ? 1.0f : 0.0f) : std::clamp(m_Factor, 0.0f, 1.0f);
                    Sample(m_Factor);
                    // Must come before onFinished, or it would switch off a tween that a handler
                    // has just restarted. The return keeps this frame from sampling over the
                    // handler's changes.
                    SetEnabled(false);
                    onFinished();
                    return;
                }
            }
            break;
        case Style::Loop:
            // Otherwise the whole part is dropped and the overshoot kept: 1.25 becomes 0.25, and
            // in reverse -0.25 becomes 0.75.
            if (instant) m_Factor = m_Direction > 0 ? 1.0f : 0.0f;
            else if (m_Factor > 1.0f || m_Factor < 0.0f) m_Factor -= std::floor(m_Factor);
            break;
        case Style::PingPong:
            if (instant) break;
            if (m_Factor > 1.0f || m_Factor < 0.0f) {
                // Fold the overshoot back: a triangle wave of period 2 over the unfolded factor.
                float r = std::fmod(m_Factor, 2.0f);
                // fmod keeps the sign, so -0.25 becomes 1.75 here, which folds to 0.25 and turns
                // the direction. Likewise 1.25 folds to 0.75 and turns, while 2.25 gives 0.25 and
                // keeps its direction, having turned twice.
                if (r < 0) r += 2.0f;
                m_Factor = r <= 1.0f ? r : 2.0f - r;
                if (r > 1.0f) m_Direction = -m_Direction;
            }
            break;
    }
    Sample(m_Factor);
}

}  // namespace lh
