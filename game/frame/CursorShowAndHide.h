// CursorShowAndHide: the workshop's step-by-step hint arrows. After each part is fitted it
// switches the mounting points and arrows on and off for the next step.
#pragma once

#include "core/Component.h"

namespace lh::game {

class CursorShowAndHide : public Behaviour {
public:
    Ref<SceneObject> G_Wheel, G_Light, G_Exhaust;
    Ref<SceneObject> G_WheelCursor, G_LightCursor, G_ExhaustCursor;

    // n = 1 after the wheels, 2 after the lights, 3 after the exhaust; other values do nothing.
    void CursorEvent(int n);

private:
    static void SetPoint(SceneObject* point, bool on);
};

}  // namespace lh::game
