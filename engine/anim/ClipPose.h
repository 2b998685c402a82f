// ClipPose: writes a clip's tracks, sampled at one time, onto the objects of a tree.
//
// Each track's path is looked up under the root once per clip (again if its object dies)
// and the values are written only where they differ, so an animation that holds still
// leaves transforms untouched (physics and visibility see no move). A path that is not
// there is logged once per pose and skipped.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "anim/AnimationClip.h"
#include "core/Object.h"

namespace lh {

class SceneObject;
class Component;
class SpriteRenderer;
class AnimationTarget;

class ClipPose {
public:
    // root is the animated object (the owner's, alive); owner names it in log lines.
    void Apply(SceneObject* root, const std::shared_ptr<const AnimationClip>& clip, float time, const char* owner);
    // Forgets the bindings (the next Apply resolves again).
    void Reset();

private:
    struct Binding {
        Ref<SceneObject> object;
        Ref<Component> target;  // SpriteRenderer or AnimationTarget for colour, alpha, sprite
        // target as the one of the two it is (the other null); valid while target lives.
        SpriteRenderer* renderer = nullptr;
        AnimationTarget* animated = nullptr;
        bool everFound = false;
        int lastKey = -1;  // sprite tracks: the key shown
    };
    void Bind(SceneObject* root, const char* owner);
    void Resolve(SceneObject* root, const AnimTrack& track, Binding& b, const char* owner);

    std::shared_ptr<const AnimationClip> m_Clip;
    std::vector<Binding> m_Bindings;
    std::unordered_set<std::string> m_Warned;
};

}  // namespace lh
