#include "scene/Template.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/Log.h"
#include "io/ResourceStore.h"
#include "scene/Loader.h"

namespace lh {

namespace {
// Paths being loaded right now, so a template that includes itself is refused instead of
// recursing for ever.
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string> stack;
    return stack;
}

// Templates made from text (tests, bundles) take precedence over the resource store.
std::unordered_map<std::string, std::shared_ptr<Template>>& Overrides() {
    static std::unordered_map<std::string, std::shared_ptr<Template>> map;
    return map;
}

std::vector<std::shared_ptr<Template>>& Pins() {
    static std::vector<std::shared_ptr<Template>> pins;
    return pins;
}

// Templates that include templates are loaded recursively; a longer chain than this is
// refused so a hostile set of files cannot exhaust the stack.
constexpr size_t kMaxTemplateNesting = 32;

std::shared_ptr<Template> Parse(const std::string& path, const std::string& file, const std::string& text) {
    auto& stack = LoadingStack();
    if (stack.size() >= kMaxTemplateNesting) {
        Log::Error(file + ": templates nested more than " + std::to_string(kMaxTemplateNesting) + " deep; \"" + path +
                   "\" is not loaded");
        return nullptr;
    }
    stack.push_back(path);
    LoadContext ctx(file);
    auto root = SceneLoader::LoadTemplate(text, ctx);
    stack.pop_back();
    if (!root) return nullptr;
    auto t = std::make_shared<Template>();
    t->path = path;
    t->root = std::move(root);
    return t;
}
}  // namespace

void Templates::InstallLoader() {
    ResourceStore::RegisterLoader<Template>([](const std::string& path) -> std::shared_ptr<Template> {
        auto& stack = LoadingStack();
        if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
            Log::Error("template \"" + path + "\" includes itself");
            return nullptr;
        }
        std::string file = "Resources/" + path + ".template.json";
        auto text = ResourceStore::ReadText(file);
        if (!text) return nullptr;
        return Parse(path, file, *text);
    });
}

TemplateRef Templates::Get(const std::string& path) {
    TemplateRef ref;
    ref.path = path;
    auto& stack = LoadingStack();
    if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
        Log::Error("template \"" + path + "\" includes itself");
        return ref;
    }
    auto it = Overrides().find(path);
    ref.asset = it != Overrides().end() ? it->second : ResourceStore::Load<Template>(path);
    return ref;
}

TemplateRef Templates::FromText(const std::string& path, const std::string& text) {
    TemplateRef ref;
    ref.path = path;
    ref.asset = Parse(path, path, text);
    if (ref.asset) Overrides()[path] = ref.asset;
    return ref;
}

void Templates::Pin(const TemplateRef& t) {
    if (!t.asset) return;
    auto& pins = Pins();
    if (std::find(pins.begin(), pins.end(), t.asset) == pins.end()) pins.push_back(t.asset);
}

void Templates::Clear() {
    Overrides().clear();
    Pins().clear();
}

}  // namespace lh
