/*
 * Converts the floating box's local centre into world space.
 */
#include "game/water/FloatingObject.h"

#include "core/Transform.h"

namespace lh::game {

Vec2 FloatingObject::m_Pos() const { return transform()->TransformPoint(_Center); }

}  // namespace lh::game
