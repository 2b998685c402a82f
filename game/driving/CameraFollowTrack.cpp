#include "game/driving/CameraFollowTrack.h"

#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "render/Camera.h"

namespace lh::game {

void CameraFollowTrack::Awake() {
    // A width the scene sets itself wins; otherwise every level gets the same rule.
    if (Camera* cam = GetComponent<Camera>())
        if (cam->minVisibleWidth <= 0) cam->minVisibleWidth = 2 * cam->orthographicSize * kMinVisibleAspect;
}

void CameraFollowTrack::Start() {
    _transform = transform();
    if (SceneObject* t = World::Get().FindWithTag("Truck")) Sc_Truck = t->GetComponent<Truck>();
}

void CameraFollowTrack::LateUpdate() {
    if (!Sc_Truck || !Sc_Truck->_TruckBody || !_transform) return;
    Vec3 p = Sc_Truck->_TruckBody->transform()->position();
    if (_StartX < p.x && p.x < _EndX) _transform->SetPosition({p.x, p.y + 2.5f, disZ});
}

}  // namespace lh::game
