// CameraFollowTrack: the level camera. After each frame's updates it centres on the cab,
// 2.5 units above it, at depth disZ, but only while the cab is inside the level's stretch
// (strictly between _StartX and _EndX); outside it the camera stays where it is.
//
// Framing on every screen shape: the level camera keeps its height (2 x orthographicSize)
// on wide screens and shows at least the width of a 16:9 screen of that height on narrower
// ones (a 4:3 tablet sees more above and below instead of less ahead and behind), so the
// whole truck and the road ahead stay in view from 4:3 to 21:9.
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

    static constexpr float kMinVisibleAspect = 16.0f / 9.0f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    // Reports "truck-out-of-view" in the run report each time the truck's drawing leaves
    // the camera's view (runs with --report only).
    void WatchFraming(float cabX);
    bool m_Watch = false;
    bool m_OutOfView = false;
};

}  // namespace lh::game
