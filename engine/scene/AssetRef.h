// A reference to a loaded asset of type T (sprite, clip, texture, controller), read from
// content by name and resolved through ResourceStore::Load<T> when the field is loaded
// (see FieldCodec<AssetRef<A>> in scene/Registry.h).
//
// On its own so that component headers can hold asset fields without pulling in the
// registry, the JSON library and the loader.
#pragma once

#include <memory>
#include <string>

namespace lh {

template <class T>
struct AssetRef {
    std::string name;  // the content's name for the asset; empty for none
    std::shared_ptr<T> asset;  // shared with the resource store's cache
    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return static_cast<bool>(asset); }
};

}  // namespace lh
