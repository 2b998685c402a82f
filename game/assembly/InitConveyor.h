// InitConveyor: builds the workshop's belt out of equal segments laid side by side.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class InitConveyor : public Behaviour {
public:
    float F_OriginPosX = 0;  // world x of the first segment
    int count = 12;
    Ref<SceneObject> G_ConveyorPrefabs;  // template of one segment

    static constexpr float kSpacing = 3.5f;  // world units from one segment to the next
    static constexpr float kY = -4.81f;
    static constexpr float kZ = 1.5f;

    void Awake() override;
};

}  // namespace lh::game
