// SkeletonAnimation: tracks of named animations with a queue each, for characters whose
// parts are child objects ("bones"). Its animations are the states of an
// AnimatorController's first layer, played with the same clips, poses and events as an
// Animator's.
//
//   skeleton->SetAnimation(0, "chuxian", false);      // now, once
//   skeleton->AddAnimation(0, "xipaizi", true, 0);    // then, looping
//
// Tracks are independent; a higher track writes over a lower one where both animate the
// same value. It runs on scaled time after every LateUpdate (AnimSystem), and freezes
// while disabled or inactive.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "anim/AnimatorController.h"
#include "anim/ClipPlayer.h"
#include "anim/ClipPose.h"
#include "core/Component.h"
#include "core/Event.h"
#include "scene/AssetRef.h"

namespace lh {

class AnimSystem;

class SkeletonAnimation final : public Behaviour {
public:
    SkeletonAnimation() = default;

    const std::shared_ptr<AnimatorController>& controller() const { return m_Controller.asset; }
    // Replaces the animations; every track is cleared.
    void SetController(std::shared_ptr<AnimatorController> controller);

    // Plays the named animation on a track now, from its start, dropping what was queued
    // there. False (logged once) for an unknown name or a negative track.
    bool SetAnimation(int track, const std::string& name, bool loop);
    // Queues an animation after the track's last one. delay > 0: it starts that many
    // seconds after the previous one started; delay <= 0: when the previous one ends (a
    // looping one: at the end of the pass it is in) plus delay. On an empty track it
    // starts now.
    bool AddAnimation(int track, const std::string& name, bool loop, float delay);
    // Empties a track (its pose stays as it was).
    void ClearTrack(int track);
    void ClearTracks();

    // The animation playing on the track, or "" for none. A one-shot that ended without a
    // follower stays the current one, holding its last frame.
    const std::string& CurrentAnimationName(int track = 0) const;
    // Queued animations waiting on a track.
    int QueuedCount(int track = 0) const;

    float timeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale);  // >= 0; otherwise refused with a log line

    // (track, animation name): each time an animation completes a pass — a one-shot at its
    // end, a looping one at the end of every loop.
    Event<int, const std::string&> onComplete;

    // Advances every track by dt seconds (times timeScale), fires events and writes the
    // pose. The AnimSystem calls it each frame with the scaled frame time.
    void Evaluate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend void RegisterAnimTypes();
    struct Entry {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1;
        bool loop = false;
        float delay = 0;
    };
    struct Track {
        bool active = false;
        Entry current;
        ClipPlayer player;
        ClipPose pose;
        bool entered = false;
        std::deque<Entry> queue;
        double trigger = -1;  // clip time of the current entry at which the next starts; -1: not yet known
        uint64_t serial = 0;  // new whenever the current entry changes or the track is cleared
    };
    bool Lookup(const std::string& name, Entry& out);
    void Begin(int track, Entry entry);
    double TriggerTime(const Track& t) const;
    void AdvanceTrack(int track, double dt);
    bool FireEvent(const AnimationEvent& e, int track, uint64_t serial);
    bool Complete(int track, const std::string& name, uint64_t serial);
    bool Unchanged(int track, uint64_t serial) const;
    void Warn(const std::string& key, const std::string& text);

    // Content fields.
    AssetRef<AnimatorController> m_Controller;
    std::string m_AnimationName;  // played on track 0 at creation when set
    bool m_Loop = false;
    float m_TimeScale = 1;

    std::deque<Track> m_Tracks;  // a deque: growing it from inside an event keeps references valid
    uint64_t m_Serial = 0;  // the last serial handed to a track
    std::vector<std::string> m_Warned;
    AnimSystem* m_System = nullptr;
};

}  // namespace lh
