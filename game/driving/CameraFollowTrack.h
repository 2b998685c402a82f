// CameraFollowTrack: the level camera. After each frame's updates it centres on the cab,
// 2.5 units above it, at depth disZ, but only while the cab is inside the level's stretch
// (strictly between _StartX and _EndX); outside it the camera stays where it is.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Truck;

class CameraFollowTrack : public Behaviour {
public:
    float disZ = -22.5f;
    float _EndX = 100;
    float _StartX = 100;
    Ref<Truck> Sc_Truck;
    Ref<Transform> _transform;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace lh::game
