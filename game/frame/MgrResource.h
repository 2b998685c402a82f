// MgrResource: loads an asset from the built-in resource store, with a folder prefix
// chosen by ResourceRoot.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "io/ResourceStore.h"

namespace lh::game {

enum class ResourceRoot { Root = 0, JsonRoot = 1, PrefabRoot = 2, AnimationRoot = 3, TextureRoot = 4, AudioRoot = 5 };

class MgrResource : public Behaviour {
public:
    // The folder prefix of a root, or nullopt for a value outside the enumeration.
    static std::optional<std::string> Prefix(ResourceRoot type);

    // prefix + objectName from the built-in store as a T; null when missing or when type
    // is outside the enumeration (then nothing is loaded).
    // The untyped form: the bytes of the file prefix + objectName (with the first of the
    // store's usual extensions that exists), below "Resources/"; nullopt when missing or
    // when type is outside the enumeration.
    std::optional<std::vector<uint8_t>> Load(const std::string& objectName, ResourceRoot type = ResourceRoot::Root);

    template <class T>
    std::shared_ptr<T> Load(const std::string& objectName, ResourceRoot type = ResourceRoot::Root) {
        auto prefix = Prefix(type);
        if (!prefix) return nullptr;
        return ResourceStore::Load<T>(*prefix + objectName);
    }
};

}  // namespace lh::game
