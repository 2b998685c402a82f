/*
 * Turns JSON text into trees of SceneObjects that the caller owns. LoadScene and LoadTemplate
 * parse the text and pass each root to BuildObject, which copies in a template if one is named,
 * applies the object's own keys, recurses into its children and finally applies overrides.
 * References between objects are bound last, when the whole file is built. A bad value is reported
 * through the LoadContext and skipped while loading goes on; only text that does not parse or has
 * the wrong top-level shape stops it. The context's object path, component and field must follow
 * the object being built, since error lines are made from them.
 */
#include "scene/Loader.h"
#include "core/JsonInput.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ComponentType.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "core/World.h"
#include "scene/ProjectSettings.h"
#include "scene/Registry.h"
#include "scene/Template.h"

namespace lh {

using nlohmann::json;

namespace {

// A key handled in ApplyObjectFields or BuildObject must also be listed here, or it is applied and
// still reported as unknown. "comment" is accepted and ignored.
const char* const kObjectKeys[] = {"name",  "tag",      "layer",      "active",   "position",  "rotation",
                                   "scale", "children", "components", "template", "overrides", "comment"};

bool IsObjectKey(const std::string& k) {
    for (const char* key : kObjectKeys)
        if (k == key) return true;
    return false;
}

// A missing type, a missing field and a field without a reader all count as unknown. The field
// name is set around the read so that a reference deferred inside it records where it came from.
void ApplyField(Component* c, const ComponentType* type, const std::string& key, const json& value, LoadContext& ctx) {
    const FieldInfo* f = type ? type->FindField(key) : nullptr;
    if (!f || !f->read) {
        ctx.Error(key, "unknown field");
        return;
    }
    std::string error;
    ctx.SetField(key);
    if (!f->read(*c, value, ctx, error)) ctx.Error(key, error);
    ctx.SetField({});
}

void ApplyComponentFields(Component* c, const json& j, LoadContext& ctx) {
    const ComponentType* type = c->Type();
    // This json type keeps object keys sorted, so fields are applied in key order, not in the
    // order written in the file.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "comment") continue;
        if (key == "enabled") {
            // The switch belongs to Behaviour, so a component of another kind gets an error
            // instead.
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!b) {
                ctx.Error(key, "this component has no enabled switch");
                continue;
            }
            if (!it->is_boolean()) {
                ctx.Error(key, "expected a bool, got " + codec::JsonTypeName(*it));
                continue;
            }
            b->SetEnabled(it->get<bool>());
            continue;
        }
        // A component type with a real field called "fields" keeps it as a plain field; otherwise
        // {"type": "Mover", "fields": {"type": 3}} sets Mover's own field "type" to 3.
        if (key == "fields" && !(type && type->FindField(key))) {
            // Fields named like the entry's own keys ("type", "enabled", "comment").
            if (!it->is_object()) {
                ctx.Error(key, "expected an object of field values");
                continue;
            }
            for (auto f = it->begin(); f != it->end(); ++f) ApplyField(c, type, f.key(), *f, ctx);
            continue;
        }
        ApplyField(c, type, key, *it, ctx);
    }
}

// With mergeByType, used for template instances and overrides, an entry changes the component of
// that type already on the object; without it, each entry other than Transform adds a new one. A
// faulty entry is skipped and the rest still apply.
void ApplyComponents(SceneObject* obj, const json& list, LoadContext& ctx, bool mergeByType) {
    if (!list.is_array()) {
        ctx.Error("components", "expected an array");
        return;
    }
    for (const json& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.Error("components", "a component needs a \"type\" name");
            continue;
        }
        std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = Registry::Find(typeName);
        if (!type || !type->create) {
            ctx.Error("components", "unknown component type \"" + typeName + "\"");
            continue;
        }
        ctx.SetComponent(typeName);
        Component* c = nullptr;
        // A Transform entry writes to the transform the object already has, merging or not, so no
        // second one is added.
        if (typeName == "Transform") c = obj->transform();
        else if (mergeByType) c = obj->GetComponentByTypeName(typeName);
        if (!c) c = obj->AddComponent(type->create(), type);
        ApplyComponentFields(c, cj, ctx);
        // Cleared so that later errors about the object itself do not name this component.
        ctx.SetComponent({});
    }
}

void BuildObject(SceneObject* obj, const json& j, LoadContext& ctx);

// Generations above obj in the tree being built.
int DepthOf(const SceneObject* obj) {
    // A root has depth 0, its child 1.
    int depth = 0;
    for (const SceneObject* p = obj->parent(); p; p = p->parent()) ++depth;
    return depth;
}

// Generations below obj, counted without recursion.
int HeightOf(const SceneObject* obj) {
    // An object alone has height 0, one with a grandchild at its deepest has 2. Each stack entry
    // carries its own level, so the visiting order does not matter.
    int height = 0;
    std::vector<std::pair<const SceneObject*, int>> open{{obj, 0}};
    while (!open.empty()) {
        auto [o, h] = open.back();
        open.pop_back();
        height = std::max(height, h);
        for (const auto& child : o->children()) open.push_back({child.get(), h + 1});
    }
    return height;
}

void ReportTooDeep(LoadContext& ctx, const std::string& field) {
    if (ctx.FirstDepthError())
        ctx.Error(field,
                  "objects nested deeper than " + std::to_string(SceneLoader::kMaxObjectDepth) +
                      " levels; the deeper ones are left out");
}

// Applies name, tag, layer, active, pose, components and children to obj.
void ApplyObjectFields(SceneObject* obj, const json& j, LoadContext& ctx, bool isInstance) {
    // Every key is applied only when present, so an instance or override changes just what it
    // names and keeps the rest of the template's values.
    if (j.contains("name")) {
        if (j["name"].is_string()) obj->SetName(j["name"].get<std::string>());
        else ctx.Error("name", "expected a string");
    }
    // Read after the name is applied, so the errors below use the object's new name.
    ctx.SetObjectPath(obj->Path());
    if (j.contains("tag")) {
        if (j["tag"].is_string()) obj->SetTag(j["tag"].get<std::string>());
        else ctx.Error("tag", "expected a string");
    }
    if (j.contains("layer")) {
        const json& l = j["layer"];
        // Compared as 64-bit before narrowing: 4294967296 would otherwise become layer 0 on the
        // usual platforms.
        if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() <= 31)
            obj->SetLayer(static_cast<int>(l.get<int64_t>()));
        else if (l.is_string() && ProjectSettings::Current().LayerFromName(l.get<std::string>()) >= 0)
            obj->SetLayer(ProjectSettings::Current().LayerFromName(l.get<std::string>()));
        else ctx.Error("layer", "expected a layer number 0..31 or a layer name from the project settings");
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean()) obj->SetActive(j["active"].get<bool>());
        else ctx.Error("active", "expected a bool");
    }
    Transform* t = obj->transform();
    if (j.contains("position")) {
        // Starts from the current position, so a part that ReadVec3 leaves alone keeps its value.
        Vec3 p = t->localPosition();
        if (codec::ReadVec3(j["position"], p)) t->SetLocalPosition(p);
        else ctx.Error("position", "expected [x, y] or [x, y, z]");
    }
    if (j.contains("rotation")) {
        if (j["rotation"].is_number() && std::isfinite(j["rotation"].get<double>()))
            t->SetLocalRotation(j["rotation"].get<float>());
        else ctx.Error("rotation", "expected degrees as a number");
    }
    if (j.contains("scale")) {
        const json& s = j["scale"];
        Vec3 v{1, 1, 1};
        // A single number scales x and y only: 2 gives (2, 2, 1).
        if (s.is_number() && std::isfinite(s.get<double>())) t->SetLocalScale({s.get<float>(), s.get<float>(), 1});
        else if (codec::ReadVec3(s, v)) {
            // [2, 3] gives (2, 3, 1), whatever z the object had before.
            if (s.is_array() && s.size() == 2) v.z = 1;
            t->SetLocalScale(v);
        } else ctx.Error("scale", "expected a number, [x, y] or [x, y, z]");
    }
    if (j.contains("components")) ApplyComponents(obj, j["components"], ctx, isInstance);
    if (j.contains("children")) {
        // Children are added to those obj already has, with no merging by name. An object at depth
        // kMaxObjectDepth is still built, but a non-empty list below it is left out; an empty one
        // raises no error.
        if (!j["children"].is_array()) ctx.Error("children", "expected an array");
        else if (!j["children"].empty() && DepthOf(obj) >= SceneLoader::kMaxObjectDepth) ReportTooDeep(ctx, "children");
        else
            for (const json& cj : j["children"]) {
                if (!cj.is_object()) {
                    ctx.Error("children", "a child must be an object");
                    continue;
                }
                // The child is attached before it is built, because DepthOf and Path need its
                // parents.
                SceneObject* child = World::CreateTemplateChild(obj, "GameObject");
                BuildObject(child, cj, ctx);
                // Building the child moved the context's path, so it is set back for the next
                // error here.
                ctx.SetObjectPath(obj->Path());
            }
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!IsObjectKey(it.key())) ctx.Error(it.key(), "unknown object key");
}

// Copies a template's tree into obj (a fresh template object).
bool InstantiateTemplateInto(SceneObject* obj, const std::string& path, LoadContext& ctx) {
    // Checked before Templates::Get, so a template that is still loading is refused rather than
    // requested again.
    auto& stack = ctx.templateStack();
    for (auto& p : stack)
        if (p == path) {
            ctx.Error("template", "template \"" + path + "\" includes itself");
            return false;
        }
    TemplateRef t = Templates::Get(path);
    if (!t) {
        ctx.Error("template", "template \"" + path + "\" not found");
        return false;
    }
    // The template's root is merged into obj and adds no level: with obj at depth 3 and a template
    // of height 2, the deepest object lands at 5. A template that does not fit is refused whole,
    // not trimmed.
    if (DepthOf(obj) + HeightOf(t.Root()) > SceneLoader::kMaxObjectDepth) {
        ReportTooDeep(ctx, "template");
        return false;
    }
    auto copy = World::CloneDetached(t.Root());
    // Move the copy's content into obj, which already sits in the tree being built.
    SceneObject* parent = obj->parent();
    (void)parent;
    // obj stays and takes on the settings of the copy's root. These reads must come before
    // GraftDetached, which is given ownership of the copy.
    obj->SetName(copy->name());
    obj->SetTag(copy->tag());
    obj->SetLayer(copy->layer());
    obj->SetActive(copy->activeSelf());
    obj->transform()->SetLocalPosition(copy->transform()->localPosition());
    obj->transform()->SetLocalRotation(copy->transform()->localRotation());
    obj->transform()->SetLocalScale(copy->transform()->localScale());
    return static_cast<bool>(copy) && (World::GraftDetached(std::move(copy), obj), true);
}

// Later steps win: template, then the object's own keys, then overrides. If the template cannot be
// used, isInstance stays false and the object is still built from its own keys.
void BuildObject(SceneObject* obj, const json& j, LoadContext& ctx) {
    bool isInstance = false;
    if (j.contains("template")) {
        if (!j["template"].is_string()) ctx.Error("template", "expected a template path");
        else isInstance = InstantiateTemplateInto(obj, j["template"].get<std::string>(), ctx);
    }
    // The template may have renamed obj, so the path is refreshed before its own keys are checked.
    ctx.SetObjectPath(obj->Path());
    ApplyObjectFields(obj, j, ctx, isInstance);
    if (isInstance && j.contains("overrides")) {
        const json& ov = j["overrides"];
        if (!ov.is_object()) ctx.Error("overrides", "expected an object of child paths");
        else
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                // Override keys are paths below obj, such as "Wheels/Left". They are looked up
                // after obj's own children are built, so those can be targets too.
                SceneObject* target = obj->Find(it.key());
                if (!target) {
                    ctx.Error("overrides", "no child \"" + it.key() + "\" in the template");
                    continue;
                }
                if (!it->is_object()) {
                    ctx.Error("overrides", "an override must be an object");
                    continue;
                }
                ctx.SetObjectPath(target->Path());
                ApplyObjectFields(target, *it, ctx, true);
            }
        ctx.SetObjectPath(obj->Path());
    } else if (j.contains("overrides")) {
        ctx.Error("overrides", "overrides need a template");
    }
}

}  // namespace

bool SceneLoader::Parse(const std::string& text, json& out, LoadContext& ctx) {
    std::string error;
    if (ParseJsonInput(text, out, &error)) return true;
    ctx.Error("", error);
    return false;
}

// Null means the text did not parse or was not an object. Other errors still return a tree, so a
// caller that needs to know must ask ctx.
std::unique_ptr<SceneObject> SceneLoader::LoadTemplate(const std::string& text, LoadContext& ctx) {
    json j;
    if (!Parse(text, j, ctx)) return nullptr;
    if (!j.is_object()) {
        ctx.Error("", "a template file must hold one object");
        return nullptr;
    }
    auto root = World::CreateTemplateObject("GameObject");
    BuildObject(root.get(), j, ctx);
    // Run after the whole tree is built, so a reference may point to an object further down the
    // file.
    ctx.ResolveReferences({root.get()});
    return root;
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::LoadScene(const std::string& text, LoadContext& ctx, bool* ok) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    // Set first so that both early returns report failure. It tells a failed load from a scene
    // with an empty "objects" list, but a true value does not mean ctx has no errors.
    if (ok) *ok = false;
    json j;
    if (!Parse(text, j, ctx)) return roots;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        ctx.Error("", "a scene file must be an object with an \"objects\" array");
        return roots;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") ctx.Error(it.key(), "unknown scene key");
    for (const json& oj : j["objects"]) {
        if (!oj.is_object()) {
            ctx.Error("objects", "an object entry must be an object");
            continue;
        }
        auto root = World::CreateTemplateObject("GameObject");
        BuildObject(root.get(), oj, ctx);
        roots.push_back(std::move(root));
    }
    // Borrowed pointers; roots keeps ownership. All roots are passed together so that an object
    // under one can refer to an object under another.
    std::vector<SceneObject*> raw;
    for (auto& r : roots) raw.push_back(r.get());
    ctx.ResolveReferences(raw);
    if (ok) *ok = true;
    return roots;
}

}  // namespace lh
