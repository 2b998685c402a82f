#include "game/frame/DragObject.h"

#include "core/Transform.h"
#include "gui/UICamera.h"
#include "input/Input.h"
#include "render/Camera.h"

namespace lh::game {

void DragObject::OnDisable() {
    m_Started = false;
    // A press that is still held when the object is switched off is forgotten, so the
    // object does not jump when it comes back.
    m_Pressed = false;
}

void DragObject::OnPress(bool isDown) {
    if (isDown) {
        if (m_Pressed) return;
        m_Started = false;
        m_Pressed = true;
        m_TouchID = UICamera::currentTouchID();
        m_PlaneZ = UICamera::lastHit().z;
    } else if (m_Pressed && m_TouchID == UICamera::currentTouchID()) {
        m_Pressed = false;
    }
}

void DragObject::OnDrag(Vec2) {
    if (!m_Pressed || m_TouchID != UICamera::currentTouchID() || !enabled()) return;
    // The toolkit already decides this touch's click by its movement: a drag past the
    // threshold is no click.
    Camera* cam = UICamera::currentCamera();
    if (!cam) return;
    Vec2 screen = UICamera::currentTouchPosition();
    Vec3 hit = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    hit.z = m_PlaneZ;
    Vec3 offset = hit - m_LastPos;
    _CurrentPos = m_LastPos = hit;
    if (!m_Started) {
        m_Started = true;
        offset = {0, 0, 0};
    }
    if (offset.x != 0 || offset.y != 0) {
        Transform* t = transform();
        Vec2 local = Rotate({offset.x, offset.y}, -t->rotation());
        local.x *= _DragScale.x;
        local.y *= _DragScale.y;
        Vec2 world = Rotate(local, t->rotation());
        offset = {world.x, world.y, 0};
    }
    transform()->Translate(offset);
}

}  // namespace lh::game
