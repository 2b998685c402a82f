// Templates: stored object trees that Instantiate copies into a scene.
//
// A template is loaded once from "Resources/<path>.template.json" through the resource
// store and kept for the run (Templates::Clear empties the cache). Its objects are
// template objects: no hook ever runs on them and they are never found by look-ups.
#pragma once

#include <memory>
#include <string>

#include "core/SceneObject.h"

namespace lh {

class Template {
public:
    std::string path;
    std::unique_ptr<SceneObject> root;
};

// A field value naming a template; tests false when the template is missing.
struct TemplateRef {
    std::string path;
    std::shared_ptr<Template> asset;
    SceneObject* Root() const { return asset ? asset->root.get() : nullptr; }
    explicit operator bool() const { return asset && asset->root; }
};

class Templates {
public:
    // Loads (once) and returns the template at a resource path ("Prefabs/Star"); empty
    // with a logged error when it is missing or broken beyond use.
    static TemplateRef Get(const std::string& path);
    // Parses a template from text under a path, replacing any cached one (tests, bundles).
    static TemplateRef FromText(const std::string& path, const std::string& text);
    // Keeps a template loaded until Clear, whatever the resource store releases between
    // scenes. For fields that name a template's root: a Ref holds no share of its template.
    static void Pin(const TemplateRef& t);
    // Forgets templates made from text and every pin; the resource store's cache is cleared
    // separately.
    static void Clear();
    // Installs the resource-store loader for Template. Called once at start-up.
    static void InstallLoader();
};

}  // namespace lh
