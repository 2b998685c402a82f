// DragObject: moves a GUI widget with the finger that pressed it, on a plane facing the GUI
// camera, scaled per axis.
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace lh::game {

class DragObject : public Behaviour {
public:
    Vec2 _DragScale{1, 1};
    Vec3 _CurrentPos;
    // The drag plane is the one through the press point facing the camera; in 2D that is the
    // plane z = const, so its depth is all that needs keeping.
    float m_PlaneZ = 0;
    bool m_Started = false;
    bool m_Pressed = false;
    Vec3 m_LastPos;
    int m_TouchID = 0;

    void OnDisable() override;
    void OnPress(bool isDown) override;
    void OnDrag(Vec2 delta) override;
};

}  // namespace lh::game
