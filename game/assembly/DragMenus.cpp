/*
 * Scrolls by moving the strip's own x within limits taken from the marker distances that Start
 * measures; OnPress acts only on the release and springs an over-pulled strip back to the end it
 * passed.
 */
#include "game/assembly/DragMenus.h"

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "gui/TweenPosition.h"

namespace lh::game {

void DragMenus::Start() {
    float x = transform()->position().x;
    L = G_Left ? x - G_Left->transform()->position().x : 0;
    R = G_Right ? G_Right->transform()->position().x - x : 0;
}

void DragMenus::OnDrag(Vec2 delta) {
    const float range = L - R;  // the lowest resting x; above 0 the strip fits and never scrolls
    if (range > 0) return;
    Vec3 p = transform()->position();
    // With L = 4 and R = 10 the range is -6, so a drag counts while x is from -7 to 1.
    if (p.x > kOverPull || p.x < range - kOverPull) return;
    TempV3 = {p.x + delta.x * kPixelsToUnits, p.y, 0};
    transform()->SetPosition(TempV3);
}

void DragMenus::OnPress(bool down) {
    if (down) return;
    const float range = L - R;
    if (range > 0) return;
    Vec3 p = transform()->position();
    if (p.x > 0) TweenPosition::Begin(gameObject(), kSpringTime, {0, 0, 0});
    else if (p.x < range) TweenPosition::Begin(gameObject(), kSpringTime, {range, p.y, p.z});
}

}  // namespace lh::game
