/*
 * Work waits here in two ways: one-off delays and animations run as routines, while
 * random-interval calls sit in m_RMPool and are polled by Update. Objects that must outlast a wait
 * are held as Ref and tested again afterwards, because they can die in between. Clear empties
 * both, so callbacks still waiting at that moment are never called.
 */
#include "game/frame/MgrTool.h"

#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "gui/Motion.h"
#include "gui/TweenPosition.h"
#include "gui/TweenScale.h"
#include "input/Gestures.h"

namespace lh::game {

void MgrTool::YieldMethod(float yieldTime, Action<> method) {
    StartRoutine(IE_YieldMethod(yieldTime, std::move(method)));
}

void MgrTool::YieldMethod(Action<> method) { StartRoutine(IE_YieldMethodEndOfFrame(std::move(method))); }

Routine MgrTool::IE_YieldMethod(float yieldTime, Action<> method) {
    co_await Seconds(yieldTime);
    if (method) method();
}

Routine MgrTool::IE_YieldMethodEndOfFrame(Action<> method) {
    co_await EndOfFrame();
    if (method) method();
}

// LastTime holds elapsed seconds, not a moment in time. With a range of 2 to 5, an entry may draw
// a Duration of 4 and a head start of 1.5, so its first call comes after about 2.5 seconds.
void MgrTool::AddRandom(SceneObject* owner, Action<> method, Action<float> durMethod, float minDuration,
                        float maxDuration) {
    RM rm;
    rm.Go = owner;
    rm.Method = std::move(method);
    rm.DurMethod = std::move(durMethod);
    rm.Min = minDuration;
    rm.Max = maxDuration;
    rm.Duration = Random::Range(minDuration, maxDuration);
    // A random head start, so entries registered together do not fire together.
    rm.LastTime = Random::Range(0.0f, minDuration);
    m_RMPool.push_back(std::move(rm));
}

void MgrTool::RandomMethod(SceneObject* owner, Action<> method, float minDuration, float maxDuration) {
    AddRandom(owner, std::move(method), nullptr, minDuration, maxDuration);
}

void MgrTool::RandomMethod(SceneObject* owner, Action<float> method, float minDuration, float maxDuration) {
    AddRandom(owner, nullptr, std::move(method), minDuration, maxDuration);
}

void MgrTool::Update() {
    if (m_RMPool.empty()) return;
    // The loop goes by index and reads the size afresh each turn, because a callback may add
    // entries and move the vector's storage.
    for (size_t i = 0; i < m_RMPool.size();) {
        if (!m_RMPool[i].Go) {
            // The entry that takes this place is still visited in this frame.
            m_RMPool.erase(m_RMPool.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        RM& rm = m_RMPool[i];
        if (rm.LastTime > rm.Duration) {
            // Callbacks may register new entries: copy what they need first.
            Action<> method = rm.Method;
            Action<float> durMethod = rm.DurMethod;
            float expired = rm.Duration;
            // The entry is rearmed before the callbacks run: once one of them has added an entry,
            // rm may refer to freed storage and must not be touched.
            rm.Duration = Random::Range(rm.Min, rm.Max);
            rm.LastTime = 0;
            if (method) method();
            if (durMethod) durMethod(expired);
        } else {
            rm.LastTime += Time::deltaTime();
        }
        ++i;
    }
}

void MgrTool::TweenPress(SceneObject* target, float duration, float to) {
    if (!target || !target->IsAlive()) return;
    if (auto* old = target->GetComponent<TweenScale>()) World::Get().DestroyImmediate(old);
    // The scale is captured by value, so the way back aims at the size found here and not at
    // whatever the object has when the delay ends.
    Vec3 start = target->transform()->localScale();
    TweenScale::Begin(target, duration, start * to);
    Ref<SceneObject> ref(target);
    // The way back starts after a fixed 0.1 s, cutting the growth short with the defaults.
    YieldMethod(0.1f, [ref, duration, start] {
        if (ref) TweenScale::Begin(ref.Get(), duration, start);
    });
}

void MgrTool::TweenShake(SceneObject* target, float delay) {
    // The six steps of a shake add up to 0.45 s, so with no delay this window covers the whole
    // shake and a second tap cannot start one on top of it. A different target is not held back.
    if (target && _TempGo.Get() == target && Time::time() - _TempTime < 0.5f) return;
    StartRoutine(IE_TweenPressShake(Ref<SceneObject>(target), delay));
}

Routine MgrTool::IE_TweenPressShake(Ref<SceneObject> target, float delay) {
    _TempGo = target;
    _TempTime = Time::time();
    co_await Seconds(delay);
    if (!target) co_return;
    // Each factor applies to this one scale, not to the previous step's result, so errors do not
    // build up. A scale of 2 goes through 2.6, 1.8, 2.4, 2.0 and 2.1 and ends at 2.0.
    Vec3 s = target->transform()->localScale();
    const struct {
        float factor, seconds;
    } steps[] = {{1.3f, 0.1f}, {0.9f, 0.09f}, {1.2f, 0.08f}, {1.0f, 0.07f}, {1.05f, 0.06f}, {1.0f, 0.05f}};
    for (auto& step : steps) {
        if (target) TweenScale::Begin(target.Get(), step.seconds, s * step.factor);
        co_await Seconds(step.seconds);
    }
}

void MgrTool::CollectionAnimation(SceneObject* container, SceneObject* go1, SceneObject* go2, float y, float time,
                                  float duration, Action<> action) {
    StartRoutine(IE_Collection(container, go1, go2, y, time, duration, std::move(action)));
}

// Here duration is the wait before anything moves and time is the length of the flight. With
// duration 1 and time 0.6, go2 moves by y from 1.0 to 1.3 s and back until 1.6 s, when action is
// called. The action runs even if the objects have died.
Routine MgrTool::IE_Collection(Ref<SceneObject> container, Ref<SceneObject> go1, Ref<SceneObject> go2, float y,
                               float time, float duration, Action<> action) {
    co_await Seconds(duration);
    if (go1 && container) {
        go1->transform()->SetParent(container->transform(), true);
        TweenPosition::Begin(go1.Get(), time, Vec3{0, 0, 0});
    }
    if (go2) Motion::MoveBy(go2.Get(), Vec3{0, y, 0}, time * 0.5f, Ease::EaseOutQuad);
    co_await Seconds(time * 0.5f);
    if (go2) Motion::MoveBy(go2.Get(), Vec3{0, -y, 0}, time * 0.5f, Ease::EaseInCubic);
    co_await Seconds(time * 0.5f);
    if (action) action();
}

int MgrTool::RandomExcept(int from, int to, int except) {
    bool anyOther = false;
    // At most two values are looked at, since two different values cannot both equal except. An
    // empty range leaves anyOther false as well.
    for (int v = from; v < to && !anyOther; ++v) anyOther = v != except;
    if (!anyOther) {
        Log::Error("MgrTool.RandomExcept: [" + std::to_string(from) + ", " + std::to_string(to) +
                   ") holds no value other than " + std::to_string(except));
        return from;
    }
    int r;
    do { r = Random::Range(from, to); } while (r == except);
    return r;
}

void MgrTool::Clear() {
    // A routine started on another behaviour, as IE_Collection can be, is not stopped by this.
    m_RMPool.clear();
    StopAllRoutines();
}

// Passing false does nothing here; it does not switch gestures on. OpenFingerGestures ignores
// false in the same way.
void MgrTool::CloseFingerGestures(bool isClose) {
    Gestures* g = Gestures::Get();
    if (g && isClose && g->enabled()) g->SetEnabled(false);
}

void MgrTool::OpenFingerGestures(bool isOpen) {
    Gestures* g = Gestures::Get();
    if (g && isOpen && !g->enabled()) g->SetEnabled(true);
}

}  // namespace lh::game
