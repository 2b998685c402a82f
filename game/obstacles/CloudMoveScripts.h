// CloudMoveScripts: a cloud that drifts right while it is in view and, once at or past
// _EndPosX, goes back to _StartPosX to drift in again. A cloud left of its start (by more
// than a unit) stays put.
#pragma once

#include "core/Component.h"
#include "core/Object.h"
#include "game/frame/CachedComponent.h"

namespace lh {
class Renderer;
}

namespace lh::game {

class CloudMoveScripts : public Behaviour {
public:
    float _StartPosX = -30;  // world x where the cloud comes back in
    float _EndPosX = 400;  // world x where it leaves
    float _Speed = 1;  // drift speed, units per second before the 0.6 damping
    Ref<Transform> m_Transform;

    void Start() override;
    void Update() override;

private:
    CachedComponent<Renderer> m_Renderer;  // asked every frame
};

}  // namespace lh::game
