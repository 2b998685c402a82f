// DestroyGravel: removes a fallen stone once it has dropped below _dropOffestY (its local
// height), out of sight under the level.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class GravelBridgeEvent;

class DestroyGravel : public Behaviour {
public:
    Ref<GravelBridgeEvent> m_GravelBridgeEvent;  // the bridge the stone belongs to; not read
    float _dropOffestY = -15;
    Ref<Transform> m_Transform;

    void Start() override;
    void Update() override;
};

}  // namespace lh::game
