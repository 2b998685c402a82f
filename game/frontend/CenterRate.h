// CenterRate: the centred "rate us" panel of the title screen. It counts the starts of its
// scene in "CenterRateInterval" and shows once the count before this start exceeds _Num
// (from the fourth start with the default 2). Its buttons answer only after the panel's
// first second. "Rate now" exists in the Google editions only and opens the rating page
// behind the parental gate; "later" closes the panel. Either answer starts the count
// again at -7 (ten quiet starts); a gate that is not passed changes nothing.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class CenterRate : public Behaviour {
public:
    Ref<SceneObject> _All;
    Ref<SceneObject> _OK, _Late;
    Ref<SceneObject> _Chinese, _ChineseTr, _English;
    int _Num = 2;

    static constexpr const char* kKey = "CenterRateInterval";
    static constexpr int kAfterAnswer = -7;
    static constexpr float kListenDelay = 1.0f;

    static int _RateInterval();
    static void SetRateInterval(int value);

    void Awake() override;
    void Start() override;

    void OnOKClick();
    void OnLateClick();

private:
    void Answered();
};

}  // namespace lh::game
