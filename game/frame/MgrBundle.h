// MgrBundle: fetches asset bundle files by bundle name from the read-only data folder,
// keeps the open bundles in a table, takes named assets out of them and unloads them.
//
// An open bundle counts the requests still using it: a request that asks for its bundle
// to be unloaded when done only unloads it once it is the last user, so two requests
// for one bundle in the same frame both get their asset. Clear() ends every loader in
// flight without calling its handler.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Log.h"
#include "game/frame/App.h"
#include "io/BundleCache.h"
#include "io/Bundles.h"
#include "io/Web.h"

namespace lh::game {

class MgrBundle : public Behaviour {
public:
    std::map<std::string, std::shared_ptr<Bundle>> m_Bundlers;
    std::string m_URL;
    // The bundle file extension, shared with the scene loader.
    static constexpr const char* m_FileSuffix = Bundles::kExtension;

    void Awake() override;
    void Start() override;

    bool Contains(const std::string& bundleName) const;
    // Unloads every open bundle with force and empties the table; loaders in flight end
    // without calling their handlers.
    void Clear(bool force = true);
    // Unloads one open bundle at once and removes its entry; nothing if it is not open.
    void Unload(const std::string& bundleName, bool force = false);

    Routine IE_LoadBundle(std::string bundleName);
    Routine IE_LoadCacheBundle(std::string bundleName);

    template <class T>
    using Handler = std::function<void(std::shared_ptr<T>)>;

    template <class T>
    Routine IE_LoadAsset(std::string bundleName, std::string objectName, Handler<T> initHandler,
                         bool autoUnload = true) {
        return IE_Load<T>(std::move(bundleName), std::move(objectName), std::move(initHandler), autoUnload, false,
                          false);
    }
    template <class T>
    Routine IE_LoadCacheAsset(std::string bundleName, std::string objectName, Handler<T> initHandler,
                              bool autoUnload = true) {
        return IE_Load<T>(std::move(bundleName), std::move(objectName), std::move(initHandler), autoUnload, true,
                          false);
    }
    template <class T>
    Routine IE_LoadAssetAsync(std::string bundleName, std::string objectName, Handler<T> initHandler,
                              bool autoUnload = true) {
        return IE_Load<T>(std::move(bundleName), std::move(objectName), std::move(initHandler), autoUnload, false,
                          true);
    }
    template <class T>
    Routine IE_LoadCacheAssetAsync(std::string bundleName, std::string objectName, Handler<T> initHandler,
                                   bool autoUnload = true) {
        return IE_Load<T>(std::move(bundleName), std::move(objectName), std::move(initHandler), autoUnload, true, true);
    }
    // Untyped forms: the entry's bytes as they are.
    Routine IE_LoadAsset(std::string bundleName, std::string objectName, Handler<RawAsset> initHandler,
                         bool autoUnload = true) {
        return IE_LoadAsset<RawAsset>(std::move(bundleName), std::move(objectName), std::move(initHandler), autoUnload);
    }
    Routine IE_LoadCacheAsset(std::string bundleName, std::string objectName, Handler<RawAsset> initHandler,
                              bool autoUnload = true) {
        return IE_LoadCacheAsset<RawAsset>(std::move(bundleName), std::move(objectName), std::move(initHandler),
                                           autoUnload);
    }
    Routine IE_LoadAssetAsync(std::string bundleName, std::string objectName, Handler<RawAsset> initHandler,
                              bool autoUnload = true) {
        return IE_LoadAssetAsync<RawAsset>(std::move(bundleName), std::move(objectName), std::move(initHandler),
                                           autoUnload);
    }
    Routine IE_LoadCacheAssetAsync(std::string bundleName, std::string objectName, Handler<RawAsset> initHandler,
                                   bool autoUnload = true) {
        return IE_LoadCacheAssetAsync<RawAsset>(std::move(bundleName), std::move(objectName), std::move(initHandler),
                                                autoUnload);
    }

    // The folder the bundle files are read from.
    static std::string BundleFolder();
    // The base address of the bundle files in `folder` on `platform`: a file:// address of
    // the folder, ending in "/". On Android the folder is a location inside the application
    // package, which the downloader reads from "file:///android_asset/<folder>/".
    static std::string BaseUrl(const std::string& platform, const std::string& folder);
    // Requests using a bundle name right now.
    int Users(const std::string& bundleName) const;

private:
    Routine IE_Fetch(std::string bundleName, bool cached);
    void Release(const std::string& bundleName, bool autoUnload);

    template <class T>
    Routine IE_Load(std::string bundleName, std::string objectName, Handler<T> initHandler, bool autoUnload,
                    bool cached, bool async) {
        const uint64_t generation = m_Generation;
        ++m_Users[bundleName];
        if (!Contains(bundleName)) {
            co_await IE_Fetch(bundleName, cached);
            if (generation != m_Generation) co_return;  // Clear() ran meanwhile: end quietly
            if (!Contains(bundleName)) {
                Release(bundleName, false);
                co_return;  // the fetch failed and was logged
            }
        }
        std::shared_ptr<T> asset;
        std::shared_ptr<Bundle> bundle = m_Bundlers[bundleName];
        if (async) {
            auto op = bundle->template LoadAsync<T>(objectName);
            co_await std::static_pointer_cast<AsyncOperation>(op);
            if (generation != m_Generation) co_return;
            asset = op->asset();
        } else {
            asset = bundle->template Load<T>(objectName);
        }
        if (asset && initHandler) initHandler(asset);
        Release(bundleName, autoUnload);
    }

    std::map<std::string, int> m_Users;
    std::map<std::string, bool> m_UnloadWhenFree;
    uint64_t m_Generation = 0;
};

}  // namespace lh::game
