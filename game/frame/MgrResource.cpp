/*
 * Both forms of Load map the root to a folder through Prefix and give up when it has none.
 */
#include "game/frame/MgrResource.h"

namespace lh::game {

std::optional<std::string> MgrResource::Prefix(ResourceRoot type) {
    switch (type) {
        case ResourceRoot::Root: return std::string();
        case ResourceRoot::JsonRoot: return std::string("Jsons/");
        case ResourceRoot::PrefabRoot: return std::string("Prefabs/");
        case ResourceRoot::AnimationRoot: return std::string("Animations/");
        case ResourceRoot::TextureRoot: return std::string("Textures/");
        case ResourceRoot::AudioRoot: return std::string("Audios/");
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> MgrResource::Load(const std::string& objectName, ResourceRoot type) {
    auto prefix = Prefix(type);
    if (!prefix) return std::nullopt;
    // The bare name is tried first, so a name with its own extension works. The order decides
    // between namesakes: with both "hero.json" and "hero.png" present, "hero" yields the JSON
    // bytes.
    for (const char* ext : {"", ".template.json", ".json", ".ogg", ".wav", ".png", ".txt"}) {
        std::string path = "Resources/" + *prefix + objectName + ext;
        if (ResourceStore::Exists(path)) return ResourceStore::ReadBytes(path);
    }
    return std::nullopt;
}

}  // namespace lh::game
