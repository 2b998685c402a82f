// BoxCollider2D: a rectangle centred on the offset, optionally with rounded edges.
#pragma once

#include "physics/Collider2D.h"

namespace lh {

class BoxCollider2D final : public Collider2D {
public:
    // Width and height in local units (before scale). Zero, negative or non-finite sizes
    // are refused with a log line.
    Vec2 size() const { return m_Size; }
    void SetSize(Vec2 size);
    // Grows the box outwards by this radius with rounded corners; 0 for sharp corners.
    float edgeRadius() const { return m_EdgeRadius; }
    void SetEdgeRadius(float radius);

protected:
    bool BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out,
                     std::string& error) const override;

private:
    friend void RegisterPhysicsTypes();
    Vec2 m_Size{1, 1};
    float m_EdgeRadius = 0;
};

}  // namespace lh
