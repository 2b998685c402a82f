/*
 * Moves a playhead through one clip and reports the events it crosses. Start sets the position,
 * Advance moves it and calls back for each event due, and SampleTime folds the running time into
 * the clip for posing. Advance stores its new state before the first callback, so a callback may
 * restart the player if it then returns false.
 */
#include "anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"

namespace lh {

namespace {
// A frame that crosses more passes than this (a tiny looping clip at high speed) fires the
// events of the last passes only, rather than stalling the frame.
constexpr double kMaxPassesPerAdvance = 64;
}  // namespace

bool SendAnimationEvent(SceneObject* target, const AnimationEvent& e) {
    if (!target) return false;
    switch (e.arg) {
        case AnimationEvent::Arg::None: return target->SendMessage(e.function);
        case AnimationEvent::Arg::String: return target->SendMessage(e.function, e.stringArg);
        case AnimationEvent::Arg::Int: return target->SendMessage(e.function, e.intArg);
        case AnimationEvent::Arg::Float: return target->SendMessage(e.function, e.floatArg);
    }
    return false;
}

void ClipPlayer::Start(std::shared_ptr<const AnimationClip> clip, bool loop, double time) {
    m_Clip = std::move(clip);
    m_Started = true;
    m_Loop = loop;
    m_Fresh = true;
    m_Finished = false;
    m_Time = std::isfinite(time) ? std::max(0.0, time) : 0.0;
    // A one-shot cannot start beyond its end; a loop keeps the larger time as passes already made.
    if (!(m_Loop && length() > 0)) m_Time = std::min(m_Time, length());
}

void ClipPlayer::Clear() { *this = ClipPlayer(); }

float ClipPlayer::SampleTime() const {
    double len = length();
    if (len <= 0) return 0;
    // A loop of 1.5 s at time 3.5 samples 0.5; at exactly 3.0 it samples 0, the start.
    if (m_Loop) return static_cast<float>(std::fmod(m_Time, len));
    return static_cast<float>(std::min(m_Time, len));
}

ClipPlayer::Result ClipPlayer::Advance(double dt, const EventFn& fire) {
    Result r;
    // A finished one-shot returns an empty result, so reachedEnd is reported once per Start.
    if (!m_Started || m_Finished) return r;
    // Written as a negation so that NaN also becomes 0.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    const std::shared_ptr<const AnimationClip> clip = m_Clip;  // alive through the callbacks
    const double len = length();
    const double from = m_Time;
    const double to = from + dt;
    const bool includeStart = m_Fresh;
    m_Fresh = false;
    // The new state is in place before any callback runs, so a restart from inside an
    // event is what remains.
    auto due = [&](double at) { return at > from || (includeStart && at == from); };

    if (!(m_Loop && len > 0)) {
        const double stop = std::min(to, len);
        // With >=, a clip of no length ends even on Advance(0).
        const bool ends = to >= len;
        m_Time = stop;
        m_Finished = ends;
        if (clip)
            for (const AnimationEvent& e : clip->events()) {
                if (e.time > stop) break;
                if (!due(e.time)) continue;
                if (!fire(e)) {
                    r.interrupted = true;
                    return r;
                }
            }
        r.reachedEnd = ends;
        r.overshoot = ends ? to - len : 0;
        return r;
    }

    m_Time = to;
    // With length 1, moving from 0.75 to 2.25 visits passes 0 to 2; an event at 0.5 fires only at
    // 1.5, since 0.5 is behind and 2.5 ahead.
    double firstPass = std::floor(from / len);
    const double lastPass = std::floor(to / len);
    r.loopsCompleted = static_cast<int>(lastPass - firstPass);
    // Comes after loopsCompleted is set, so that count stays complete even when early events are
    // skipped.
    if (lastPass - firstPass > kMaxPassesPerAdvance) firstPass = lastPass - kMaxPassesPerAdvance;
    if (!clip->events().empty())
        for (double pass = firstPass; pass <= lastPass; ++pass)
            for (const AnimationEvent& e : clip->events()) {
                const double at = pass * len + e.time;
                if (at > to) break;
                if (!due(at)) continue;
                if (!fire(e)) {
                    r.interrupted = true;
                    return r;
                }
            }
    return r;
}

}  // namespace lh
