/*
 * Plays named clips on separate tracks, each with a current entry, a player, a pose and a queue of
 * followers. SetAnimation and AddAnimation find the clip through Lookup, and entries become
 * current through Begin. Evaluate first advances the tracks, which fires events and switches to
 * queued entries, and then writes the poses in rising track order. Handlers may change a track or
 * destroy the component in the middle of this, so the code compares the track's serial after a
 * callback and stops when it has changed.
 */
#include "anim/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "anim/AnimSystem.h"
#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"

namespace lh {

namespace {
// A long frame or a chain of very short entries can pass many triggers; beyond this count the rest
// of the queue waits for the next frame.
constexpr int kMaxSwitchesPerFrame = 8;
// A looping clip of 0.01 s passes its end about 25 times in a frame of 0.25 s; only 16 of these
// would be reported.
constexpr int kMaxCompletesPerFrame = 16;
// CurrentAnimationName returns a reference, so the empty name needs storage that outlives the
// call.
const std::string kNone;
}  // namespace

void SkeletonAnimation::Warn(const std::string& key, const std::string& text) {
    if (std::find(m_Warned.begin(), m_Warned.end(), key) != m_Warned.end()) return;
    m_Warned.push_back(key);
    Log::Warning(Describe(this) + ": " + text);
}

void SkeletonAnimation::SetController(std::shared_ptr<AnimatorController> controller) {
    // The name has to be read first, because the move on the next line leaves the parameter null.
    m_Controller.name = controller ? controller->name() : std::string();
    m_Controller.asset = std::move(controller);
    ClearTracks();
}

void SkeletonAnimation::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Warn("timeScale", "timeScale must be a number >= 0; kept " + std::to_string(m_TimeScale));
        return;
    }
    m_TimeScale = scale;
}

// Fills name, clip and speed only; loop and delay are the caller's to set. The controller must
// have at least one layer, since front() is called without a test.
bool SkeletonAnimation::Lookup(const std::string& name, Entry& out) {
    const AnimatorController* c = m_Controller.get();
    int state = c ? c->layers().front().Find(name) : -1;
    if (state < 0) {
        Warn("anim:" + name,
             c ? "no animation \"" + name + "\" in \"" + c->name() + "\"" : "no animations to play \"" + name + "\"");
        return false;
    }
    const AnimatorState& s = c->layers().front().states[state];
    out.name = name;
    out.clip = s.clip;
    out.speed = s.speed;
    return true;
}

// The track must already exist. Clearing trigger makes AdvanceTrack work out the follower's start
// again for the new entry, and the new serial stops an AdvanceTrack that is waiting on a handler
// for the old one.
void SkeletonAnimation::Begin(int track, Entry entry) {
    Track& t = m_Tracks[track];
    t.active = true;
    t.current = std::move(entry);
    t.player.Start(t.current.clip, t.current.loop, 0);
    t.entered = true;
    t.trigger = -1;
    t.serial = ++m_Serial;
}

bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    Entry e;
    if (track < 0 || !Lookup(name, e)) return false;
    e.loop = loop;
    // The name was looked up before this, so an unknown one adds no tracks. Asking for track 3 on
    // an empty list makes tracks 0 to 3, with 0 to 2 inactive.
    if (track >= static_cast<int>(m_Tracks.size())) m_Tracks.resize(track + 1);
    m_Tracks[track].queue.clear();
    Begin(track, std::move(e));
    return true;
}

bool SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    Entry e;
    if (track < 0 || !Lookup(name, e)) return false;
    e.loop = loop;
    e.delay = std::isfinite(delay) ? delay : 0.0f;
    if (track >= static_cast<int>(m_Tracks.size())) m_Tracks.resize(track + 1);
    Track& t = m_Tracks[track];
    // A one-shot that has ended is still active, so an entry added after it goes to the queue and
    // AdvanceTrack decides when it starts.
    if (!t.active) Begin(track, std::move(e));
    else t.queue.push_back(std::move(e));
    return true;
}

void SkeletonAnimation::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(m_Tracks.size())) return;
    Track& t = m_Tracks[track];
    t.active = false;
    t.current = Entry{};
    t.player.Clear();
    t.queue.clear();
    t.serial = ++m_Serial;
}

void SkeletonAnimation::ClearTracks() { m_Tracks.clear(); }

const std::string& SkeletonAnimation::CurrentAnimationName(int track) const {
    if (track < 0 || track >= static_cast<int>(m_Tracks.size()) || !m_Tracks[track].active) return kNone;
    return m_Tracks[track].current.name;
}

int SkeletonAnimation::QueuedCount(int track) const {
    if (track < 0 || track >= static_cast<int>(m_Tracks.size())) return 0;
    return static_cast<int>(m_Tracks[track].queue.size());
}

double SkeletonAnimation::TriggerTime(const Track& t) const {
    // In clip seconds of the current entry.
    const Entry& next = t.queue.front();
    const double speed = t.current.speed;
    // The delay is in seconds and the trigger in clip time: 0.5 s at speed 2 is clip time 1.
    if (next.delay > 0) return next.delay * speed;
    const double len = t.player.length();
    double end = len;
    // With a length of 2 and a time of 4.5 the current pass ends at (2 + 1) * 2 = 6; a delay of
    // -0.5 at speed 1 then gives 5.5.
    if (t.player.loops() && len > 0) end = (std::floor(t.player.time() / len) + 1) * len;
    return std::max(0.0, end + next.delay * speed);
}

// The index is tested first because a handler may have called ClearTracks. Serials keep counting
// up after that, so a track made anew under the same index does not match an old one.
bool SkeletonAnimation::Unchanged(int track, uint64_t serial) const {
    return track < static_cast<int>(m_Tracks.size()) && m_Tracks[track].serial == serial;
}

bool SkeletonAnimation::FireEvent(const AnimationEvent& e, int track, uint64_t serial) {
    Ref<SkeletonAnimation> self(this);
    if (!SendAnimationEvent(gameObject(), e))
        Warn("event:" + e.function, "animation event \"" + e.function + "\" has no receiver on the object");
    // self is tested first: once the component is destroyed, m_Tracks may not be read.
    return self && Unchanged(track, serial);
}

bool SkeletonAnimation::Complete(int track, const std::string& name, uint64_t serial) {
    Ref<SkeletonAnimation> self(this);
    onComplete(track, name);
    return self && Unchanged(track, serial);
}

void SkeletonAnimation::AdvanceTrack(int track, double dt) {
    for (int step = 0; step < kMaxSwitchesPerFrame; ++step) {
        Track& t = m_Tracks[track];
        if (!t.active) return;
        const double speed = t.current.speed;
        // An entry begun since the last frame first shows its start.
        const double wanted = t.entered ? 0.0 : dt * speed;
        double clipDt = wanted;
        t.entered = false;
        const uint64_t serial = t.serial;
        auto fire = [this, track, serial](const AnimationEvent& e) { return FireEvent(e, track, serial); };
        // Where this frame ends for the current entry: its trigger, if a follower is due.
        bool switching = false;
        if (!t.queue.empty()) {
            if (t.trigger < 0) t.trigger = TriggerTime(t);
            if (t.player.time() + clipDt >= t.trigger) {
                switching = true;
                // A trigger that has already passed, as when a follower is queued late with a
                // short delay, gives 0 here, and the switch happens without moving the old entry
                // on.
                clipDt = std::max(0.0, t.trigger - t.player.time());
            }
        }
        ClipPlayer::Result r = t.player.Advance(clipDt, fire);
        if (r.interrupted) return;
        // A copy, since a handler may replace the current entry while the name is still in use.
        const std::string name = t.current.name;
        int completes = r.reachedEnd ? 1 : std::min(r.loopsCompleted, kMaxCompletesPerFrame);
        for (int i = 0; i < completes; ++i)
            if (!Complete(track, name, serial)) return;
        if (!switching) return;
        // Time left over goes to the follower, in seconds. At speed 2 with dt 0.1, wanted is 0.2;
        // if the trigger is 0.1 of clip time away, (0.2 - 0.1) / 2 = 0.05 s remains.
        double rest = speed > 0 ? (wanted - clipDt) / speed : 0.0;
        // The serial has not changed, so no handler has replaced or cleared the track, and
        // AddAnimation only appends; the front is still the entry the trigger was worked out for.
        Entry next = std::move(t.queue.front());
        t.queue.pop_front();
        Begin(track, std::move(next));
        m_Tracks[track].entered = false;  // continuous with the end of the last entry
        dt = std::max(0.0, rest);
    }
}

void SkeletonAnimation::Evaluate(float dt) {
    if (!isActiveAndEnabled()) return;
    Ref<SkeletonAnimation> self(this);
    // A dt that is negative or not finite counts as no time: the tracks stay where they are, but
    // their poses are still written.
    double scaled = (std::isfinite(dt) && dt > 0) ? static_cast<double>(dt) * m_TimeScale : 0.0;
    for (size_t i = 0; i < m_Tracks.size(); ++i) {
        AdvanceTrack(static_cast<int>(i), scaled);
        if (!self) return;
    }
    for (size_t i = 0; i < m_Tracks.size(); ++i) {
        Track& t = m_Tracks[i];
        if (t.active && t.player.sharedClip())
            t.pose.Apply(gameObject(), t.player.sharedClip(), t.player.SampleTime(), "SkeletonAnimation");
        if (!self) return;
    }
}

void SkeletonAnimation::Awake() {
    m_System = AnimSystem::Get();
    // A value that came from content has not passed the test in SetTimeScale, so the same rule is
    // applied here.
    if (!std::isfinite(m_TimeScale) || m_TimeScale < 0) m_TimeScale = 1;
    // An animation that was set before Awake keeps its place over the one named in the content.
    if (!m_AnimationName.empty() && m_Tracks.empty()) SetAnimation(0, m_AnimationName, m_Loop);
}

void SkeletonAnimation::OnEnable() {
    if (m_System) m_System->Add(this);
}

void SkeletonAnimation::OnDisable() {
    if (m_System) m_System->Remove(this);
}

void SkeletonAnimation::OnDestroy() {
    if (m_System) m_System->Remove(this);
}

}  // namespace lh
