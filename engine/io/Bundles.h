// Asset bundles: zip archives, one per template, clip or scene, opened from the bytes of a
// download and read through the resource store's file system (PhysFS mounts the bytes
// in memory under a private mount point, "__bundles__/<n>").
//
//   auto request = Web::Get(baseUrl + Bundles::FileName("Prefabs/Star"));
//   co_await request;
//   if (auto bundle = Bundles::Open("Prefabs/Star", request->bytes())) {
//       auto star = bundle->Load<Template>("Prefabs/Star");   // at once
//       auto clip = bundle->LoadAsync<RawAsset>("notes.txt");  // next frame
//       bundle->Unload(false);  // keeps what was taken; waits for clip's load
//   }
//
// Inside a bundle an asset of type T named N is the entry N + one of T's extensions:
// "Prefabs/Star" as a Template is "Prefabs/Star.template.json", a scene "title" is
// "title.scene.json", a clip "button_press" is "button_press.ogg". Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/Routine.h"
#include "core/World.h"

namespace lh {

class Bundle;
class EntryReader;  // reads one archive entry in pieces (Bundles.cpp)
struct PendingLoad;  // an asynchronous load in flight (Bundles.cpp)

// Any entry's bytes as they are: the one asset type every bundle can always give.
struct RawAsset {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// The untyped part of an asynchronous asset load.
class BundleLoadOperation : public AsyncOperation {
public:
    bool IsDone() const override { return m_Done; }
    const std::string& bundleName() const { return m_BundleName; }
    const std::string& assetName() const { return m_AssetName; }

protected:
    friend class Bundle;
    friend class Bundles;
    std::shared_ptr<void> m_Asset;
    std::type_index m_Type = typeid(void);
    std::string m_BundleName, m_AssetName;
    bool m_Done = false;
    int64_t m_RequestFrame = 0;
};

// An asynchronous load of one asset of type T; finishes at the start of the next frame.
template <class T>
class BundleLoad final : public BundleLoadOperation {
public:
    // The asset once done; null while loading, when the bundle has no such asset or
    // when the bundle was unloaded with destroyTaken before the load finished.
    std::shared_ptr<T> asset() const { return std::static_pointer_cast<T>(m_Asset); }
};

// One open zip archive. Made by Bundles::Open; the open-bundle table and every caller
// share it. After Unload it stays a valid object that refuses every load.
class Bundle : public std::enable_shared_from_this<Bundle> {
public:
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& name() const { return m_Name; }
    // True from Open until Unload (or UnloadAll).
    bool IsLoaded() const { return m_State == State::Open; }
    // Asynchronous loads started and not yet finished; Unload(false) closes the archive
    // only once this is 0.
    int inFlight() const { return m_InFlight; }

    // Paths of every file in the archive, '/'-separated, sorted by byte value. Stays
    // readable after Unload.
    const std::vector<std::string>& Entries() const { return m_Entries; }
    bool Contains(const std::string& entry) const;
    // The entry's size in bytes as the archive states it, or -1 when there is no such entry.
    int64_t EntrySize(const std::string& entry) const;
    // Scene names of the "<name>.scene.json" entries at the top of the archive.
    std::vector<std::string> SceneNames() const;

    // The whole entry; nullopt, with a log line, when the bundle is unloaded, the entry is
    // missing, larger than kMaxEntryBytes or damaged.
    std::optional<std::vector<uint8_t>> ReadBytes(const std::string& entry) const;
    // Like ReadBytes, as text without a leading UTF-8 byte order mark.
    std::optional<std::string> ReadText(const std::string& entry) const;

    // True if an asset of type T named assetName is in the archive.
    template <class T>
    bool HasAsset(const std::string& assetName) const {
        return !FindEntry(typeid(T), assetName).empty();
    }

    // The asset of type T named assetName, decoded now. Loading the same asset again while
    // anyone still holds it returns the same object. Null, with a log line, when the
    // bundle is unloaded, T is not a bundle asset type, the asset is missing or does not
    // decode.
    template <class T>
    std::shared_ptr<T> Load(const std::string& assetName) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), assetName));
    }

    // The same, finishing at the start of the next frame (co_await the result); an entry
    // larger than what is read per frame (kAsyncBytesPerFrame over every load in flight)
    // is read and inflated across as many frames as it needs, so no frame stalls on it.
    // On an unloaded bundle the operation is done at once without an asset.
    template <class T>
    std::shared_ptr<BundleLoad<T>> LoadAsync(const std::string& assetName) {
        auto op = std::make_shared<BundleLoad<T>>();
        StartAsync(op, typeid(T), assetName);
        return op;
    }

    // Takes the bundle out of the open-bundle table at once, so the name can be opened
    // again. With destroyTaken false every asset taken so far stays valid for its holders
    // and loads still in flight finish normally before the archive closes. With true the
    // taken assets are destroyed (a Template loses its object tree, a RawAsset its bytes;
    // other types as their registration says), loads in flight end without an asset and
    // the archive closes now. Calling it again does nothing.
    void Unload(bool destroyTaken);

    // Entries larger than this are refused rather than read into memory (bytes).
    static constexpr size_t kMaxEntryBytes = 256u * 1024u * 1024u;
    // What the asynchronous loads of one frame read and inflate at most, together (bytes).
    static constexpr size_t kAsyncBytesPerFrame = 2u * 1024u * 1024u;

private:
    friend class Bundles;
    enum class State { Open, Closing, Closed };
    struct Taken {
        std::type_index type;
        std::string entry;
        std::weak_ptr<void> asset;
    };

    explicit Bundle(std::string name) : m_Name(std::move(name)) {}
    std::string FindEntry(std::type_index type, const std::string& assetName) const;
    // Loads that started before Unload(false) still read while the bundle is closing.
    std::shared_ptr<void> LoadErased(std::type_index type, const std::string& assetName, bool closingToo = false);
    std::optional<std::vector<uint8_t>> ReadEntry(const std::string& entry) const;
    // Opens an entry for reading in pieces (see EntryReader in Bundles.cpp); null, with a
    // log line, when it cannot be read.
    std::unique_ptr<EntryReader> OpenEntry(const std::string& entry) const;
    void StartAsync(std::shared_ptr<BundleLoadOperation> op, std::type_index type, const std::string& assetName);
    // One frame's share of an asynchronous load: true when it is done (asset or not).
    bool StepAsync(PendingLoad& load, size_t& budget);
    void FinishAsync(BundleLoadOperation& op, std::shared_ptr<void> asset);
    void Close();
    void DestroyTaken();

    std::string m_Name;
    // The archive. PhysFS reads it in place through handles that share it, so it lives as
    // long as the last of them even if the mount is removed behind the bundle's back.
    std::shared_ptr<const std::vector<uint8_t>> m_Archive;
    std::string m_MountName, m_MountPoint;
    std::vector<std::string> m_Entries;
    std::vector<int64_t> m_Sizes;  // of m_Entries, index for index
    std::vector<Taken> m_Taken;
    State m_State = State::Open;
    int m_InFlight = 0;
};

// The open-bundle table, bundle naming and the asset types bundles can decode.
class Bundles {
public:
    // The file extension of every bundle file.
    static constexpr const char* kExtension = ".bundle";

    // The bundle name of an asset name: Web::EscapeURL of it with every "%" removed
    // ("Star" -> "Star", "Prefabs/Star" -> "Prefabs2FStar", "排气管1" -> "E68E92E6B094E7AEA11").
    static std::string BundleName(const std::string& assetName);
    // BundleName(assetName) + kExtension: the file the build step writes for that asset.
    static std::string FileName(const std::string& assetName);

    // Opens the zip archive in bytes as the bundle `name` and enters it in the table. If a
    // bundle of that name is already open it is returned and bytes are ignored: a name is
    // never open twice. Null, with one log line, when name is empty or bytes is not a
    // readable zip archive. Starts the resource store's file system if needed.
    static std::shared_ptr<Bundle> Open(const std::string& name, std::vector<uint8_t> bytes);
    // The open bundle of that name, or null.
    static std::shared_ptr<Bundle> Find(const std::string& name);
    static bool IsOpen(const std::string& name) { return Find(name) != nullptr; }
    // Names of the open bundles, sorted.
    static std::vector<std::string> OpenNames();
    // Unloads every open bundle (see Bundle::Unload) and empties the table. With
    // destroyTaken it also ends the loads still in flight on bundles unloaded before.
    static void UnloadAll(bool destroyTaken);

    // Scene X from open bundles first: the entry "X.scene.json" of the bundle named
    // BundleName(X), else of any open bundle; a scene in no open bundle is read from the
    // resource store ("scenes/X.scene.json"). Nullopt when there is none.
    // SceneManager::ReadScenesFromBundles makes scene loads read through this.
    static std::optional<std::string> ReadScene(const std::string& name);

    // Teaches bundles (and Decode) a type: the entry of asset N is N + the first of
    // extensions that exists ("" means N itself); decode turns its bytes into the asset
    // (null or a throw is a failure); destroy, if given, frees what an asset holds when
    // its bundle is unloaded with destroyTaken. Replaces an earlier registration of T.
    // RawAsset is registered from the start; the scene module registers Template.
    template <class T>
    static void RegisterAssetType(
        std::string typeName, std::vector<std::string> extensions,
        std::function<std::shared_ptr<T>(const std::vector<uint8_t>& bytes, const std::string& assetName)> decode,
        std::function<void(T&)> destroy = {}) {
        using WithSource =
            std::function<std::shared_ptr<T>(const std::vector<uint8_t>&, const std::string&, const std::string&)>;
        RegisterAssetType<T>(
            std::move(typeName), std::move(extensions),
            WithSource([fn = std::move(decode)](const std::vector<uint8_t>& bytes, const std::string& name,
                                                const std::string&) { return fn(bytes, name); }),
            std::move(destroy));
    }
    // The same for a decoder that also wants where the bytes came from ("bundle:entry"),
    // for its error lines.
    template <class T>
    static void RegisterAssetType(
        std::string typeName, std::vector<std::string> extensions,
        std::function<std::shared_ptr<T>(const std::vector<uint8_t>& bytes, const std::string& assetName,
                                         const std::string& where)>
            decode,
        std::function<void(T&)> destroy = {}) {
        AssetType t;
        t.name = std::move(typeName);
        t.extensions = std::move(extensions);
        t.decode = [fn = std::move(decode)](const std::vector<uint8_t>& bytes, const std::string& name,
                                            const std::string& where) {
            return std::static_pointer_cast<void>(fn(bytes, name, where));
        };
        if (destroy) t.destroy = [fn = std::move(destroy)](void* p) { fn(*static_cast<T*>(p)); };
        RegisterErased(typeid(T), std::move(t));
    }
    template <class T>
    static bool IsAssetType() {
        return FindType(typeid(T)) != nullptr;
    }

    // Decodes bytes (of a bundle entry or a download) as a T through T's registration.
    // Null, with a log line naming `what`, if T is not registered or decoding fails.
    template <class T>
    static std::shared_ptr<T> Decode(const std::vector<uint8_t>& bytes, const std::string& what) {
        return std::static_pointer_cast<T>(DecodeErased(typeid(T), bytes, what, what));
    }

    // Finishes the asynchronous loads requested in earlier frames. BundleSystem calls it
    // at the start of every frame.
    static void Poll();
    // Asynchronous loads not yet finished, over every bundle.
    static size_t PendingCount();

private:
    friend class Bundle;
    struct AssetType {
        std::string name;
        std::vector<std::string> extensions;
        // bytes, asset name, where it came from (for error lines)
        std::function<std::shared_ptr<void>(const std::vector<uint8_t>&, const std::string&, const std::string&)>
            decode;
        std::function<void(void*)> destroy;
    };
    static std::map<std::type_index, AssetType>& Types();  // the built-in types on first use
    static void RegisterErased(std::type_index type, AssetType def);
    static const AssetType* FindType(std::type_index type);
    static std::shared_ptr<void> DecodeErased(std::type_index type, const std::vector<uint8_t>& bytes,
                                              const std::string& assetName, const std::string& where);
};

// Finishes asynchronous bundle loads at the start of each frame; one per world, added
// by RegisterIoTypes after the WebSystem.
class BundleSystem final : public EngineSystem {
public:
    void BeginFrame() override { Bundles::Poll(); }
};

}  // namespace lh
