// What the GUI camera's event system remembers between the frames of one world: the
// touches it follows, the event being sent and the last hit point. The world's GuiSystem
// owns it, so a new world (World::Reset) starts with no finger held. Used by UICamera only.
#pragma once

#include <unordered_map>

#include "core/Math.h"
#include "core/Object.h"
#include "core/SceneObject.h"

namespace lh {

class UICamera;

struct UICameraState {
    struct Touch {
        Ref<SceneObject> pressed;
        Ref<UICamera> handler;  // the UICamera that took the press
        Vec2 pressPosition;
        Vec2 accumulated;  // movement since the press, pixels
        bool dragStarted = false;
        bool clickAllowed = true;
    };
    // The event being sent: UICamera::currentTouchID and the others read it.
    struct Current {
        int touchId = -1;
        Vec2 position;
        Ref<UICamera> handler;
        Touch* touch = nullptr;
    };

    std::unordered_map<int, Touch> touches;
    Current current;
    Vec3 lastHit;
};

}  // namespace lh
