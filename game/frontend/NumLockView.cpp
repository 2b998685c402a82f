/*
 * Draws an addition with three answers, then waits for the buttons. Init hands over the guarded
 * action, Start draws the question and sets the listeners, and OnAnswerPress decides the attempt.
 * m_Failed and m_Passed are final: once either is set, further answer events are ignored. Delayed
 * steps run as routines of this view, so stopping its routines drops them too.
 */
#include "game/frontend/NumLockView.h"

#include "app/Engine.h"

#include <string>

#include "anim/Animator.h"
#include "core/Random.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frontend/GuiRoot.h"
#include "gui/TweenPosition.h"
#include "gui/TweenScale.h"
#include "gui/UIEventListener.h"
#include "gui/UILabel.h"
#include "physics/Collider2D.h"

namespace lh::game {

int NumLockView::RandomExcept(int min, int max, int except) { return RandomExcept(min, max, except, except); }

int NumLockView::RandomExcept(int min, int max, int except1, int except2) {
    // Looks for one allowed value first, because the redraw loop below would never end without
    // one. With 0, 3 and the exception 1 it can draw 0 or 2; with nothing left it logs an error
    // and returns min, which may itself be excepted.
    int free = 0;
    for (int v = min; v < max && free == 0; ++v) free += v != except1 && v != except2;
    if (free == 0) {
        App::LogError("NumLockView.RandomExcept: no value to draw");
        return min;
    }
    int r;
    do { r = Random::Range(min, max); } while (r == except1 || r == except2);
    return r;
}

void NumLockView::Init(Action<> passedHandle) { m_PassedHandle = std::move(passedHandle); }

void NumLockView::Start() {
    m_Anim = gameObject()->GetComponent<Animator>();
    InitData();
    bool chinese = ViewLanguage::Chinese();
    if (_HiCn) _HiCn->SetActive(chinese);
    if (_HiEn) _HiEn->SetActive(!chinese);

    Ref<NumLockView> self(this);
    if (_Close) {
        UIEventListener::Get(_Close.Get())->onPress = [self](SceneObject*, bool down) {
            if (down && self) self->OnClosePress();
        };
    }
    for (size_t i = 0; i < _Anses.size() && i < 3; ++i) {
        if (!_Anses[i]) continue;
        int index = static_cast<int>(i);
        UIEventListener::Get(_Anses[i].Get())->onPress = [self, index](SceneObject*, bool down) {
            if (self) self->OnAnswerPress(index, down);
        };
    }
}

void NumLockView::InitData() {
    m_Num1 = Random::Range(10, 21);
    m_Num2 = Random::Range(1, 11);
    int sum = m_Num1 + m_Num2;
    // Offsets run from -5 to 5 without 0, and the second also avoids the first, so the three
    // answers differ. The smallest sum is 10 + 1 = 11, so no wrong answer falls below 6.
    int offset1 = RandomExcept(-5, 6, 0);
    int offset2 = RandomExcept(-5, 6, 0, offset1);
    m_TrueAnsID = Random::Range(0, 3);
    int wrong1 = RandomExcept(0, 3, m_TrueAnsID);
    // The three indices add up to 3, so the last one is what remains: with the right answer at 1
    // and wrong1 at 2, wrong2 is 0. For 14 + 7 with offsets -3 and 4 the buttons then read 25, 21
    // and 18.
    int wrong2 = 3 - m_TrueAnsID - wrong1;
    m_Answers[m_TrueAnsID] = sum;
    m_Answers[wrong1] = sum + offset1;
    m_Answers[wrong2] = sum + offset2;
    if (_AddNum1) _AddNum1->SetText(std::to_string(m_Num1));
    if (_AddNum2) _AddNum2->SetText(std::to_string(m_Num2));
    for (size_t i = 0; i < _AnsNums.size() && i < 3; ++i)
        if (_AnsNums[i]) _AnsNums[i]->SetText(std::to_string(m_Answers[i]));
    // For scripted runs of the real program: a script replaying the same seed can answer.
    Engine::Get().report().AddEvent("gate-question",
                                    {{"addends", {m_Num1, m_Num2}}, {"answers", m_Answers}, {"right", m_TrueAnsID}});
}

void NumLockView::TweenPress(SceneObject* button, float duration, float to) {
    if (!button) return;
    // The scale to come back to is read before the first tween starts. The way back is asked for
    // after 0.1 s, which is before a 0.2 s growth has had its full time.
    Vec3 start = button->transform()->localScale();
    if (TweenScale* t = TweenScale::Begin(button, duration, start * to)) t->ignoreTimeScale = true;
    Ref<SceneObject> ref(button);
    YieldMethod(
        [ref, duration, start] {
            if (!ref) return;
            if (TweenScale* t = TweenScale::Begin(ref.Get(), duration, start)) t->ignoreTimeScale = true;
        },
        0.1f);
}

void NumLockView::YieldMethod(Action<> action, float seconds) {
    // The routine belongs to this view, which is why StopAllRoutines in OnAnswerPress can cancel
    // what was queued here.
    StartRoutine(IE_YieldMethod(std::move(action), seconds));
}

Routine NumLockView::IE_YieldMethod(Action<> action, float seconds) {
    // Parents' views answer on unscaled time: a level behind them may be frozen.
    co_await RealSeconds(seconds);
    if (action) action();
}

void NumLockView::SwitchAnswersOff() {
    for (auto& a : _Anses) {
        if (!a) continue;
        for (Collider2D* c : a->GetComponents<Collider2D>()) c->SetEnabled(false);
    }
}

void NumLockView::OnClosePress() {
    App::MgrAudio()->MultPlay("button_press", 1, 1);
    m_PassedHandle = nullptr;
    World::Get().Destroy(gameObject());
}

void NumLockView::OnAnswerPress(int index, bool isDown) {
    // Covers both presses and releases, so after a wrong touch the release of a correct button
    // still held down no longer passes.
    if (m_Failed || m_Passed || index < 0 || index >= static_cast<int>(_Anses.size())) return;
    SceneObject* button = _Anses[index].Get();
    if (isDown) {
        App::MgrAudio()->MultPlay("button_press", 1, 1);
        // The right press only animates; the pass is decided on release, which leaves time for a
        // wrong touch by another finger to fail the attempt.
        if (index == m_TrueAnsID) {
            TweenPress(button, 0.2f, 1.2f);
            return;
        }
        // One wrong touch ends the attempt, whatever the other fingers do next.
        m_Failed = true;
        m_PassedHandle = nullptr;
        // Must come before the TweenPress and YieldMethod calls below: run after them, it would
        // also stop the routine that closes the view, and the failed gate would stay open.
        StopAllRoutines();
        SwitchAnswersOff();
        TweenPress(button, 0.2f, 1.2f);
        s_LastFailTime = Time::realtime();
        if (m_Anim) m_Anim->Play("Shake");
        Ref<SceneObject> self(gameObject());
        YieldMethod([self] { World::Get().Destroy(self.Get()); }, kCloseDelay);
        return;
    }
    // A wrong press has already set m_Failed, so this catches a release on a wrong button whose
    // press did not count here.
    if (index != m_TrueAnsID) return;
    m_Passed = true;
    SwitchAnswersOff();
    if (button && _QuePos) {
        if (TweenPosition* t = TweenPosition::Begin(button, 0.3f, _QuePos->transform()->localPosition()))
            t->ignoreTimeScale = true;
    }
    if (m_PassedHandle) {
        // The action at 0.5 s is queued to run before the close at 0.6 s. Both wait on this view,
        // so keep kActionDelay below kCloseDelay.
        Action<> action = m_PassedHandle;
        YieldMethod(std::move(action), kActionDelay);
    }
    Ref<SceneObject> self(gameObject());
    YieldMethod([self] { World::Get().Destroy(self.Get()); }, kCloseDelay);
}

}  // namespace lh::game
