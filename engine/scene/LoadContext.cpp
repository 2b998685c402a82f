/*
 * Formats load errors from the loader's current position and binds references by path once the
 * objects exist. DeferReference stores a reference with its position as text; ResolveReferences
 * later looks up the target and hands it to the stored callback. Both rely on the loader keeping
 * the position current through the Set methods.
 */
#include "scene/LoadContext.h"

#include "core/Log.h"
#include "core/SceneObject.h"

namespace lh {

// An example line: a.json: Truck/Wheels [Mover] .speed: unknown field
void LoadContext::Error(const std::string& field, const std::string& message) {
    std::string line = m_File + ": " + (m_ObjectPath.empty() ? "(file)" : m_ObjectPath);
    if (!m_Component.empty()) line += " [" + m_Component + "]";
    if (!field.empty()) line += " ." + field;
    line += ": " + message;
    Log::Error(line);
    m_Errors.push_back(std::move(line));
}

void LoadContext::DeferReference(std::string path, Assign assign) {
    std::string where = m_ObjectPath;
    if (!m_Component.empty()) where += " [" + m_Component + "]";
    if (!m_Field.empty()) where += " ." + m_Field;
    m_Pending.push_back({std::move(path), std::move(assign), std::move(where)});
}

void LoadContext::ResolveReferences(const std::vector<SceneObject*>& roots) {
    // Moved out first, so a callback that defers another reference does not disturb this loop.
    auto pending = std::move(m_Pending);
    m_Pending.clear();
    for (auto& p : pending) {
        SceneObject* target = nullptr;
        std::string_view path = p.path;
        // "Truck/Wheels" splits into the root "Truck" and Find("Wheels"); roots that share a name
        // are tried in turn.
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (SceneObject* r : roots) {
            if (!r || r->name() != first) continue;
            target = slash == std::string_view::npos ? r : r->Find(path.substr(slash + 1));
            if (target) break;
        }
        if (!target && roots.size() == 1 && roots[0]) target = roots[0]->Find(path);
        std::string saved = m_ObjectPath, savedComponent = m_Component;
        m_ObjectPath = p.where;
        // p.where already contains the component and field, so a component left set would be
        // printed as well.
        m_Component.clear();
        if (!target) {
            Error("", "reference \"" + p.path + "\" does not resolve; left empty");
        } else {
            std::string err;
            if (!p.assign(target, err)) Error("", "reference \"" + p.path + "\": " + err + "; left empty");
        }
        m_ObjectPath = saved;
        m_Component = savedComponent;
    }
}

}  // namespace lh
