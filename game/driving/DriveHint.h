// DriveHint: a pointing hand that shows a child where to put a finger in a driving level.
// When the truck is under the player's control and nothing has touched the screen (no
// finger, no arrow key) for _IdleSeconds, the hand presses and holds on the right half of
// the screen, with a ring pulsing under its fingertip. Once the child has driven, later
// hints take turns between the left half (reverse and brake) and the right. The hand goes
// at the first touch, whenever the level takes control of the truck (a drop, a bridge, the
// finish), and it is placed so that it never covers the truck.
//
// It only shows and hides its own objects: the truck and everything else in the level
// behave exactly as without it. Put it on a child of the level camera, with the hand and
// the ring as its children, so it stays put on the screen while the camera follows.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {
class Camera;
}

namespace lh::game {

class Truck;

class DriveHint : public Behaviour {
public:
    enum class Side { Right = 0, Left = 1 };

    float _IdleSeconds = 4;
    Ref<SceneObject> _Hand;  // the hand; its pivot is the fingertip
    Ref<SceneObject> _Ring;  // the pulse under the fingertip

    bool IsShowing() const { return m_Showing; }
    Side ShownSide() const { return m_Side; }
    // Where the fingertip presses, in screen pixels (origin bottom-left).
    Vec2 PressPoint() const { return m_Press; }

    void Start() override;
    void Update() override;

    // The world box of everything the truck draws; false when it draws nothing.
    static bool TruckBounds(const Truck& truck, Rect& out);

private:
    void Show(Side side);
    void Hide();
    void Place(Camera& cam);
    void MoveTo(Camera& cam, Vec2 press);
    void Animate();

    Ref<Truck> m_Truck;
    float m_Idle = 0;
    float m_Phase = 0;
    bool m_Showing = false;
    bool m_WasTouching = false;
    bool m_HasDriven = false;
    int m_HintsAfterDrive = 0;
    Side m_Side = Side::Right;
    Vec2 m_Press;
    Vec3 m_HandScale{1, 1, 1}, m_RingScale{1, 1, 1};
};

}  // namespace lh::game
