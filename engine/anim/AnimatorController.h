// AnimatorController: the named states an Animator plays, in one or more layers.
//
// JSON ("anim/<name>.controller.json"; comments allowed):
//
//   { "defaultState": "Defult",                 // default: the first state
//     "states": [
//       { "name": "Defult", "clip": "Player_Defult" },             // anim/Player_Defult.clip.json
//       { "name": "Player_Happy01", "clip": "Player_Happy01", "speed": 1.5, "next": "Defult" },
//       { "name": "Blink", "clip": { "length": 0.2, "tracks": [...] } } ] }   // an inline clip
//
// or, with several layers (later layers write over earlier ones):
//
//   { "layers": [ { "name": "Base", "defaultState": "Idle", "states": [...] }, { "name": "Face", ... } ] }
//
// A clip named without a '/' is looked up beside the controller ("anim/X" for a controller
// in anim/); with one, it is a full game path. A state with `next` goes there when its clip
// ends, even if the clip loops; otherwise a looping clip repeats and a one-shot holds its
// last frame. Controllers are immutable once parsed and shared.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "anim/AnimationClip.h"

namespace lh {

struct AnimatorState {
    std::string name;
    // Null when the clip could not be loaded (the resource store logged why): the state
    // then lasts no time at all, so its `next` still follows.
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;  // >= 0
    int next = -1;  // index of the state that follows the clip's end in the same layer; -1: none
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    // Index of the named state, or -1.
    int Find(const std::string& stateName) const;
};

class AnimatorController {
public:
    // Builds a controller; folder is where clips named without a '/' live ("anim").
    // Null, with *error set to the first problem and where it is, when the structure is
    // malformed (unknown `next` or default state, a duplicate state name, a broken inline clip).
    static std::shared_ptr<AnimatorController> Parse(const nlohmann::json& json, std::string name,
                                                     const std::string& folder, std::string* error = nullptr);
    static std::shared_ptr<AnimatorController> FromText(const std::string& text, std::string name,
                                                        const std::string& folder, std::string* error = nullptr);
    // Reads "<gamePath>.controller.json": null if there is no such file; throws
    // std::runtime_error naming the file and the reason if it is malformed. The loader of
    // AnimatorController.
    static std::shared_ptr<AnimatorController> LoadFromStore(const std::string& gamePath);

    const std::string& name() const { return m_Name; }
    const std::vector<AnimatorLayer>& layers() const { return m_Layers; }

private:
    AnimatorController() = default;
    std::string m_Name;
    std::vector<AnimatorLayer> m_Layers;
};

}  // namespace lh
