// NumLockView: the parental gate in front of every page outside the game. It asks for the
// sum of a number from 10 to 20 and one from 1 to 10 and offers three different answers.
// The correct one, pressed and released, flies into the question's answer box and lets the
// guarded action run 0.5 s later; the view goes 0.6 s after the release. The first wrong
// press ends the attempt: every answer is switched off, a pending action is dropped, the
// view shakes and goes 0.6 s later. The close button closes it at once without the action.
// Made by MgrPrefab::CreateNumLockView, one per guarded action; never reused.
#pragma once

#include <array>
#include <vector>

#include "core/Object.h"
#include "game/frame/MgrPrefab.h"

namespace lh {
class Animator;
class UILabel;
}  // namespace lh

namespace lh::game {

class NumLockView : public NumLockViewBase {
public:
    Ref<SceneObject> _Close;
    Ref<UILabel> _AddNum1, _AddNum2;
    Ref<SceneObject> _QuePos;
    Ref<SceneObject> _HiEn, _HiCn;
    std::vector<Ref<SceneObject>> _Anses;  // three answer buttons
    std::vector<Ref<UILabel>> _AnsNums;  // their numbers, index for index

    Action<> m_PassedHandle;
    int m_TrueAnsID = 0;
    Ref<Animator> m_Anim;

    // The question as drawn: the two addends and the three answers by button index.
    int m_Num1 = 0, m_Num2 = 0;
    std::array<int, 3> m_Answers{};

    static constexpr float kActionDelay = 0.5f;
    static constexpr float kCloseDelay = 0.6f;

    void Init(Action<> passedHandle) override;
    void Start() override;

    // An integer in [min, max) other than the excepted value(s).
    static int RandomExcept(int min, int max, int except);
    static int RandomExcept(int min, int max, int except1, int except2);

    // Draws the question and shows it.
    void InitData();

    void TweenPress(SceneObject* button, float duration, float to);
    void YieldMethod(Action<> action, float seconds);
    Routine IE_YieldMethod(Action<> action, float seconds);

    void OnAnswerPress(int index, bool isDown);
    void OnClosePress();

    bool failed() const { return m_Failed; }
    bool passed() const { return m_Passed; }

private:
    void SwitchAnswersOff();
    bool m_Failed = false;
    bool m_Passed = false;
};

}  // namespace lh::game
