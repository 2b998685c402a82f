// UICamera: the GUI's input handler, on an object with a Camera. Each frame (before
// Update) it hit-tests the frame's touches against the colliders of the layers it serves
// and sends the hit object's behaviours, enabled or not, and its UIEventListener:
//
//   OnPress(true)    the finger went down on the object;
//   OnDrag(delta)    the finger moved, once it has gone dragThreshold from where it went
//                    down (the first drag carries the whole way so far), in screen pixels;
//                    a move in the frame the finger lifts is sent before the press up;
//   OnPress(false)   the finger went up or was cancelled: always to the object it pressed,
//                    wherever the finger is now;
//   OnClick()        after the press up, when the finger went up over the same object and
//                    never dragged (nor had its click cancelled).
//
// With several UICameras the one on the camera of highest depth that hits something
// takes the touch. Within one camera the front-most object wins: the one whose renderers
// (widgets by depth, sprites by sorting layer and order) draw in front, then the one with
// the smaller z. Colliders below a clipping UIPanel are hit only inside its clip
// rectangle; a disabled collider is never hit, and a disabled UICamera sends nothing
// (a touch it took stays silent to its end). Each finger is tracked on its own. A drag
// on a collider below a UIScrollView also scrolls it. Main thread only.
#pragma once

#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"

namespace lh {

class Camera;

class UICamera : public Behaviour {
public:
    int eventReceiverMask = -1;  // layers served (bit i: layer i); also limited by the camera's culling mask
    float dragThreshold = 10;  // virtual pixels (the GUI's 720 rows), scaled to the screen

    // The camera on the same object, or null.
    Camera* cachedCamera() const;
    // The layers this handler hit-tests: eventReceiverMask and the camera's culling mask.
    uint32_t EffectiveMask() const;
    // The drag threshold in screen pixels for the current screen.
    float ThresholdPixels() const;

    // The front-most object this handler's camera sees under a screen point (pixels, origin
    // bottom-left), or null. worldPoint receives the hit point (z: the object's) when given.
    SceneObject* HitTest(Vec2 screenPoint, Vec3* worldPoint = nullptr) const;
    // The same across every enabled UICamera, highest camera depth first; `by` receives the
    // handler that hit.
    static SceneObject* Raycast(Vec2 screenPoint, Vec3* worldPoint = nullptr, UICamera** by = nullptr);

    // While an event is being sent: the finger's id (-1 otherwise), its position in screen
    // pixels, the handler and the camera sending it.
    static int currentTouchID();
    static Vec2 currentTouchPosition();
    static UICamera* current();
    static Camera* currentCamera();
    // The world point of the last hit test that hit something.
    static Vec3 lastHit();
    // The current touch ends without a click, whatever its movement. Only during an event.
    static void CancelClick();
    // True while the finger with that id holds an object pressed.
    static bool IsPressing(int fingerId);

    // For the gui system: sends this frame's events. Not for game code.
    static void ProcessTouches();
    // Forgets every finger without sending anything (a new world).
    static void ResetTouches();

    void OnDisable() override;
};

}  // namespace lh
