// DragMenus: lets the finger scroll a part strip sideways when its parts reach past the
// screen. The strip rests between L - R and 0 (world x) and can be pulled up to one unit
// past either end before it springs back on release.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh::game {

class DragMenus : public Behaviour {
public:
    Ref<SceneObject> G_Left, G_Right;  // markers of the strip's two ends
    float L = 0, R = 0;  // world distances from the strip's origin to the markers
    Vec3 TempV3{0, 0, 0};

    static constexpr float kPixelsToUnits = 0.016f;  // world units per screen pixel of drag
    static constexpr float kOverPull = 1;  // how far past an end the strip may go
    static constexpr float kSpringTime = 0.5f;

    void Start() override;
    void OnDrag(Vec2 delta) override;
    void OnPress(bool down) override;
};

}  // namespace lh::game
