// Detection: the device-model adaptation hooks of the parents' views. On this platform the
// model checks have nothing to adapt to; Adapter places a view's object by its kind.
#pragma once

#include "core/Component.h"
#include "core/Event.h"

namespace lh::game {

class Detection : public Behaviour {
public:
    enum class DeviceType { None = 0, Home = 1, Ad = 2, AdClose = 3, Rate = 4 };
    DeviceType m_DeviceType = DeviceType::None;  // kept for content; nothing reads it

    static void DetectionDeviceModel(SceneObject* go, DeviceType type);
    static void DetectionDeviceModel(SceneObject* go, Action<> action, bool iphonex);
    // Sets go's local x by type (y and z kept); None and unknown values change nothing.
    static void Adapter(SceneObject* go, DeviceType type);
};

}  // namespace lh::game
