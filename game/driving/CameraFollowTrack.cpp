#include "game/driving/CameraFollowTrack.h"

#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/Truck.h"

namespace lh::game {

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
