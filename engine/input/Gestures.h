// Gestures: the gesture library object of a scene. While it is enabled (and its object
// active) every finger that goes down or up is sent as OnFingerDown / OnFingerUp to every
// enabled behaviour of every active object, once per frame before Update: the frame's
// downs first, then its ups. Only the first Gestures made (the current instance) sends;
// an instance on a persistent object keeps doing so across scene loads.
#pragma once

#include <vector>

#include "core/Component.h"

namespace lh {

class InputSystem;

class Gestures : public Behaviour {
public:
    // The current instance, or null when none is awake.
    static Gestures* Get();
    // The fingers on the screen now (down, moving or still; not those lifted this frame),
    // in the order they went down. Read whether or not gestures are enabled.
    static std::vector<FingerEvent> Touches();

    void Awake() override;
    void OnDestroy() override;

    // For the input system: delivers one frame's events.
    void Send(const std::vector<FingerEvent>& downs, const std::vector<FingerEvent>& ups);

private:
    InputSystem* m_System = nullptr;  // set at Awake; systems outlive every object
};

}  // namespace lh
