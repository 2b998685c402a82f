// Reads scene and template files (JSON with comments) into detached object trees.
//
// Nothing fails as a whole except unreadable JSON: every broken part (an unknown
// component type or field, a value of the wrong type, a reference that does not
// resolve) is logged with the file, the object path and the field, and the rest loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/SceneObject.h"
#include "scene/LoadContext.h"

namespace lh {

class SceneLoader {
public:
    // Generations of children one tree may have, template instances included. Deeper
    // objects are left out with one error per file, so nothing that walks a tree
    // recursively (copies, activation, destruction) can run out of stack.
    static constexpr int kMaxObjectDepth = 256;

    // A template file is one object. Returns null (with a log line) only when the text is
    // not JSON or not an object.
    static std::unique_ptr<SceneObject> LoadTemplate(const std::string& text, LoadContext& ctx);
    // A scene file is {"objects": [...]}. Returns the roots in file order; empty on a fatal error.
    static std::vector<std::unique_ptr<SceneObject>> LoadScene(const std::string& text, LoadContext& ctx,
                                                               bool* ok = nullptr);

    // Parses JSON with comments; null with an error in ctx on failure.
    static bool Parse(const std::string& text, nlohmann::json& out, LoadContext& ctx);
};

}  // namespace lh
