// CollectionProp: the flight of a good into its slot. The good travels straight to the
// target in `time` seconds while its picture (go2) rises y units and falls back, an arc.
#pragma once

#include "core/Component.h"
#include "core/Event.h"
#include "core/Object.h"

namespace lh::game {

class CollectionProp {
public:
    // Run on the caller: caller->StartRoutine(CollectionProp::IE_Collection(...)). After
    // `duration` seconds go1 becomes a child of target (keeping its world place) and its
    // local position tweens to zero over `time`; go2 moves up by y in the first half with
    // an ease-out and down again in the second with an ease-in; then action is called.
    static Routine IE_Collection(Ref<SceneObject> target, Ref<SceneObject> go1, Ref<SceneObject> go2, float y,
                                 float time, float duration, Action<> action);
};

}  // namespace lh::game
