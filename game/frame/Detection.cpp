/*
 * The model hooks do nothing here; Adapter alone moves an object, by looking up a fixed local x
 * for its kind.
 */
#include "game/frame/Detection.h"

#include "core/Transform.h"

namespace lh::game {

void Detection::DetectionDeviceModel(SceneObject*, DeviceType) {}
void Detection::DetectionDeviceModel(SceneObject*, Action<>, bool) {}

void Detection::Adapter(SceneObject* go, DeviceType type) {
    if (!go || !go->IsAlive()) return;
    float x;
    switch (type) {
        case DeviceType::Home: x = 50; break;
        case DeviceType::Ad: x = -170; break;
        case DeviceType::AdClose: x = -432.3f; break;
        case DeviceType::Rate: x = -3.5f; break;
        // Returning here keeps x from being used without a value.
        default: return;
    }
    Vec3 p = go->transform()->localPosition();
    // An AdClose object at (10, 20, 0) goes to (-432.3, 20, 0).
    go->transform()->SetLocalPosition({x, p.y, p.z});
}

}  // namespace lh::game
