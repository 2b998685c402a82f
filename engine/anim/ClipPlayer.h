// ClipPlayer: the playhead of one clip — its time, its passes and the events it crosses.
// Animator and SkeletonAnimation each drive one per layer or track.
//
// Events fire once per pass: every event whose time the playhead crosses, in time order,
// also when one frame jumps over several of them or over whole loops. The events at the
// start time fire on the first Advance after Start (Advance(0) included).
#pragma once

#include <functional>
#include <memory>

#include "anim/AnimationClip.h"

namespace lh {

class SceneObject;

// Calls the event's method, with its argument, on every behaviour of target that has it
// (SceneObject::SendMessage). False when none had it.
bool SendAnimationEvent(SceneObject* target, const AnimationEvent& e);

class ClipPlayer {
public:
    // The callback an Advance calls per event; returning false stops the Advance at once
    // (the owner restarted this player or died inside the event), leaving the player as
    // the callback left it.
    using EventFn = std::function<bool(const AnimationEvent&)>;

    struct Result {
        bool interrupted = false;  // an event callback returned false
        bool reachedEnd = false;  // a one-shot got to its end in this Advance
        int loopsCompleted = 0;  // passes of a looping clip completed in this Advance
        double overshoot = 0;  // clip seconds beyond the end of a one-shot
    };

    // Starts clip (null: an empty clip, already at its end) at time seconds. loop repeats
    // it; a clip of no length never loops.
    void Start(std::shared_ptr<const AnimationClip> clip, bool loop, double time = 0);
    void Clear();

    bool started() const { return m_Started; }
    const AnimationClip* clip() const { return m_Clip.get(); }
    const std::shared_ptr<const AnimationClip>& sharedClip() const { return m_Clip; }
    bool loops() const { return m_Loop; }
    double length() const { return m_Clip ? m_Clip->length() : 0.0; }
    // Clip seconds since the start of the first pass (grows past the length while looping).
    double time() const { return m_Time; }
    // Where the pose is sampled: within [0, length].
    float SampleTime() const;
    // A one-shot that got to its end.
    bool finished() const { return m_Finished; }

    // Moves the playhead on by dt >= 0 clip seconds, calling fire for each event crossed.
    // A one-shot stops at its end (the rest is in overshoot).
    Result Advance(double dt, const EventFn& fire);

private:
    std::shared_ptr<const AnimationClip> m_Clip;
    bool m_Started = false;
    bool m_Loop = false;
    bool m_Fresh = false;  // nothing crossed since Start: events at the start time are due
    bool m_Finished = false;
    double m_Time = 0;
};

}  // namespace lh
