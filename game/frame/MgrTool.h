// MgrTool: delayed calls, calls at random intervals and the stock press, shake and collect
// animations. It lives on the persistent App, so its routines outlive the scene that asked
// for them; the scene loader calls Clear() before every scene change.
#pragma once

#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"

namespace lh::game {

class MgrTool : public Behaviour {
public:
    // One registered random-interval call.
    struct RM {
        Ref<SceneObject> Go;  // the entry lives only while this object lives
        Action<> Method;  // called at each expiry; may be empty
        Action<float> DurMethod;  // called with the interval that ran out; may be empty
        float LastTime = 0;
        float Duration = 0;
        float Min = 0, Max = 0;
    };

    std::vector<RM> m_RMPool;
    Ref<SceneObject> _TempGo;  // the object of the last shake that started
    float _TempTime = 0;  // when it started, seconds of game time

    // Calls method after yieldTime seconds of game time (0 means the next frame).
    void YieldMethod(float yieldTime, Action<> method);
    // Calls method at the end of this frame.
    void YieldMethod(Action<> method);
    Routine IE_YieldMethod(float yieldTime, Action<> method);
    Routine IE_YieldMethodEndOfFrame(Action<> method);

    void RandomMethod(SceneObject* owner, Action<> method, float minDuration, float maxDuration);
    void RandomMethod(SceneObject* owner, Action<float> method, float minDuration, float maxDuration);

    void TweenPress(SceneObject* target, float duration = 0.2f, float to = 1.2f);
    void TweenShake(SceneObject* target, float delay = 0);
    Routine IE_TweenPressShake(Ref<SceneObject> target, float delay);

    void CollectionAnimation(SceneObject* container, SceneObject* go1, SceneObject* go2, float y, float time,
                             float duration, Action<> action);
    // Uses nothing of the manager: the goods' flight (CollectionProp) runs the same routine
    // on the good.
    static Routine IE_Collection(Ref<SceneObject> container, Ref<SceneObject> go1, Ref<SceneObject> go2, float y,
                                 float time, float duration, Action<> action);

    // A random integer in [from, to) other than except. When the range holds no other
    // value it logs and returns from instead of drawing for ever.
    static int RandomExcept(int from, int to, int except);

    // Forgets every random-interval call and stops every routine running here.
    void Clear();

    void CloseFingerGestures(bool isClose = true);
    void OpenFingerGestures(bool isOpen = true);

    // The random-interval listener.
    void Update() override;

private:
    void AddRandom(SceneObject* owner, Action<> method, Action<float> durMethod, float minDuration, float maxDuration);
};

}  // namespace lh::game
