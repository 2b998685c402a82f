/*
 * Passes a flight request on to MgrTool, moving the objects and the action along, and returns its
 * routine, which the caller has to start.
 */
#include "game/goods/CollectionProp.h"

#include <utility>

#include "game/frame/MgrTool.h"

namespace lh::game {

Routine CollectionProp::IE_Collection(Ref<SceneObject> target, Ref<SceneObject> go1, Ref<SceneObject> go2, float y,
                                      float time, float duration, Action<> action) {
    return MgrTool::IE_Collection(std::move(target), std::move(go1), std::move(go2), y, time, duration,
                                  std::move(action));
}

}  // namespace lh::game
