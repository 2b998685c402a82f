// CloudMove: drifts a cloud along its own x axis and wraps it round at the edge of its band.
#pragma once

#include "core/Component.h"

namespace lh::game {

class CloudMove : public Behaviour {
public:
    int _MoveWidth = 4096;
    float _MinSpeed = 0.01f;
    float _MaxSpeed = 0.05f;
    float m_Speed = 0;

    void Start() override;
    void Update() override;
};

}  // namespace lh::game
