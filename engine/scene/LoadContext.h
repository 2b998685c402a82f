// Error reporting and deferred references while one content file loads.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"

namespace lh {

class SceneObject;
class Component;

class LoadContext {
public:
    explicit LoadContext(std::string file) : m_File(std::move(file)) {}

    const std::string& file() const { return m_File; }
    // Where the loader is: used in every error line.
    void SetObjectPath(std::string path) { m_ObjectPath = std::move(path); }
    const std::string& objectPath() const { return m_ObjectPath; }
    void SetComponent(std::string type) { m_Component = std::move(type); }
    void SetField(std::string field) { m_Field = std::move(field); }

    // Logs one line naming the file, the object path and the field, and keeps the text.
    void Error(const std::string& field, const std::string& message);
    int errorCount() const { return static_cast<int>(m_Errors.size()); }
    const std::vector<std::string>& errors() const { return m_Errors; }

    // A reference by path, resolved by ResolveReferences once every object of the file is
    // built. assign gets the target object; it returns false with a reason to reject it.
    using Assign = std::function<bool(SceneObject* target, std::string& error)>;
    void DeferReference(std::string path, Assign assign);
    // Resolves every deferred reference against the file's roots: a path starts with a
    // root's name ("Truck/Wheels/轮胎_R"); for a single root it may also start below it.
    // One that does not resolve is logged and left empty.
    void ResolveReferences(const std::vector<SceneObject*>& roots);

    // Template paths being loaded, outermost first: a template that includes itself is refused.
    std::vector<std::string>& templateStack() { return m_TemplateStack; }

    // True the first time it is called for this file: a file nested too deep gets one error
    // line, not one per cut-off branch.
    bool FirstDepthError() { return !std::exchange(m_DepthReported, true); }

private:
    struct Pending {
        std::string path;
        Assign assign;
        std::string where;
    };
    std::string m_File, m_ObjectPath, m_Component, m_Field;
    std::vector<std::string> m_Errors;
    std::vector<Pending> m_Pending;
    std::vector<std::string> m_TemplateStack;
    bool m_DepthReported = false;
};

}  // namespace lh
