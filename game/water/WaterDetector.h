// WaterDetector: on one surface segment's trigger, a child of the Water. Every body that
// enters or leaves the segment disturbs the surface there with its momentum (velocity ×
// mass × 0.001), so the splash is told once going in and once coming out. Colliders without
// a rigid body and objects on the layer "Water Ignore" never splash (where the segments
// are on "Water Surface", the layer matrix keeps the two from meeting in the first place).
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Water;

class WaterDetector : public Behaviour {
public:
    Ref<Water> m_Water;
    Ref<Transform> m_Transform;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D* other) override { Cross(other); }
    void OnTriggerExit2D(Collider2D* other) override { Cross(other); }

private:
    void Cross(Collider2D* other);
};

}  // namespace lh::game
