// UIAnchor: pins its object to a side or corner of the screen, as a camera sees it, plus an
// offset in virtual pixels. It places the object before its first frame and in every
// Update after that (unless runOnlyOnce), so the GUI follows the window's shape. Only x
// and y change; z stays.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {

class Camera;

class UIAnchor : public Behaviour {
public:
    enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };

    Side side = Side::Center;
    Vec2 pixelOffset;  // virtual pixels, added towards the upper right
    Ref<Camera>
        uiCamera;  // empty: the camera of the enclosing UIRoot, else the first enabled camera that sees this object's layer
    bool runOnlyOnce = false;

    // Places the object now. False when there is no camera to anchor to.
    bool Reposition();

    void Start() override;
    void Update() override;

private:
    bool m_Done = false;
};

}  // namespace lh
