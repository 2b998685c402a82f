// GuiRoot: the scene's GUI root, where the parents' views (the back-key dialog, the
// parental gate, the rating prompts, the promotion panel) and the home button live. A
// scene that needs one but carries none gets a copy of the template "Prefabs/UIRoot",
// so each of those pieces can be placed in a scene as one template instance.
#pragma once

#include <string>

#include "core/Object.h"

namespace lh {
class SceneObject;
}

namespace lh::game {

class GuiRoot {
public:
    static constexpr const char* kTemplate = "Prefabs/UIRoot";

    // The scene's GUI root object, made from kTemplate when there is none. Null, with a
    // log line, when the template is missing.
    static SceneObject* Ensure();

    // Moves obj under the GUI root, keeping its local pose (a template placed at the top
    // of a scene is laid out in the root's virtual pixels). Does nothing when obj is already
    // below a GUI root, or when none can be had.
    static void Adopt(SceneObject* obj);
};

// The language choices of the parents' views.
struct ViewLanguage {
    // Chinese in its simplified script (or without a region that writes the traditional one).
    static bool Chinese();
    // Chinese in its traditional script (zh-Hant, zh-TW, zh-HK, zh-MO).
    static bool ChineseTraditional();
};

}  // namespace lh::game
