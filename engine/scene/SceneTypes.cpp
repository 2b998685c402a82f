// Registration of the scene module's asset types.
#include "scene/SceneTypes.h"

#include <memory>
#include <string>
#include <vector>

#include "io/Bundles.h"
#include "scene/LoadContext.h"
#include "scene/Loader.h"
#include "scene/SceneSystem.h"
#include "scene/Template.h"

namespace lh {

void RegisterSceneTypes() {
    Templates::InstallLoader();
    World::AddCreationHook([](World& world) { world.AddOwnedSystem(std::make_unique<SceneSystem>(), 0); });
    // Parsed straight from the text and not through Templates::FromText, which would also
    // make the bundle's copy replace the resource store's template of that path for every
    // later Templates::Get. A destroying unload frees the template's object tree.
    Bundles::RegisterAssetType<Template>(
        "Template", {".template.json"},
        [](const std::vector<uint8_t>& bytes, const std::string& name,
           const std::string& where) -> std::shared_ptr<Template> {
            std::string text(bytes.begin(), bytes.end());
            if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a byte-order mark
            LoadContext ctx(where);
            auto root = SceneLoader::LoadTemplate(text, ctx);
            if (!root) return nullptr;
            auto asset = std::make_shared<Template>();
            asset->path = name;
            asset->root = std::move(root);
            return asset;
        },
        [](Template& t) { t.root.reset(); });
}

}  // namespace lh
