#include "game/goods/CollectionProp.h"

#include "core/Transform.h"
#include "gui/Motion.h"
#include "gui/TweenPosition.h"

namespace lh::game {

Routine CollectionProp::IE_Collection(Ref<SceneObject> target, Ref<SceneObject> go1, Ref<SceneObject> go2, float y,
                                      float time, float duration, Action<> action) {
    co_await Seconds(duration);
    if (go1 && target) {
        go1->transform()->SetParent(target->transform(), true);
        TweenPosition::Begin(go1.Get(), time, Vec3{0, 0, 0});
    }
    if (go2) Motion::MoveBy(go2.Get(), Vec3{0, y, 0}, time * 0.5f, Ease::EaseOutQuad);
    co_await Seconds(time * 0.5f);
    if (go2) Motion::MoveBy(go2.Get(), Vec3{0, -y, 0}, time * 0.5f, Ease::EaseInCubic);
    co_await Seconds(time * 0.5f);
    if (action) action();
}

}  // namespace lh::game
