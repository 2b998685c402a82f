// CircleCollider2D: a circle centred on the offset. Under a non-uniform scale the radius
// follows the larger axis.
#pragma once

#include "physics/Collider2D.h"

namespace lh {

class CircleCollider2D final : public Collider2D {
public:
    // Local units, before scale; zero, negative or non-finite radii are refused.
    float radius() const { return m_Radius; }
    void SetRadius(float radius);
    bool TurnsWithObject() const override { return offset() != Vec2{}; }

protected:
    bool BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out,
                     std::string& error) const override;

private:
    friend void RegisterPhysicsTypes();
    float m_Radius = 0.5f;
};

}  // namespace lh
