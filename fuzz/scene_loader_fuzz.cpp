// Feeds arbitrary bytes to the scene and template loader: it must log and never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/EngineTypes.h"
#include "core/Log.h"
#include "core/World.h"
#include "io/ResourceStore.h"
#include "scene/Loader.h"

namespace {
bool Setup() {
    lh::Log::SetQuiet(true);
    lh::ResourceStore::Init(nullptr);
    lh::RegisterEngineTypes();
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs Setup on the first input only; later inputs reuse the registered
    // types.
    static bool ready = Setup();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    {
        lh::LoadContext ctx("fuzz.scene.json");
        auto roots = lh::SceneLoader::LoadScene(text, ctx);
        // Moving the roots hands their ownership to the world; an empty list, as from unreadable
        // text, skips the step.
        if (!roots.empty()) lh::World::Get().AdoptAll(std::move(roots), lh::World::Get().ActiveScene());
    }
    {
        lh::LoadContext ctx("fuzz.template.json");
        auto root = lh::SceneLoader::LoadTemplate(text, ctx);
        // Instantiate copies the tree, so root stays owned here and is freed when the block ends,
        // before the reset.
        if (root) lh::World::Get().Instantiate(root.get());
    }
    lh::World::Reset();
    return 0;
}
