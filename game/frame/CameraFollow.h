// CameraFollow: a side-scrolling orthographic camera that follows a target within limits,
// the limits narrowed or widened for the screen's shape.
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace lh::game {

class CameraFollow : public Behaviour {
public:
    Vec2 m_DefaultResolution{1024, 768};
    float m_XSmooth = 1, m_YSmooth = 1;
    Vec2 m_MaxXAndY{0, 0};
    Vec2 m_MinXAndY{0, 0};
    Ref<Transform> m_Target;
    float m_XOffset = 0, m_YOffset = 0;
    bool _Limit = false;

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace lh::game
