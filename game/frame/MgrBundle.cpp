/*
 * Opens bundle files into a table keyed by bundle name and closes them once their users are done.
 * IE_Fetch downloads and opens a missing bundle; the loading template in the header counts a user
 * before calling it and gives the count back through Release, which may call Unload. m_URL must be
 * set by Awake, and by Start for packaged bundles, before a fetch builds an address from it.
 */
#include "game/frame/MgrBundle.h"

#include <filesystem>

#include "app/Engine.h"
#include "io/Host.h"

namespace lh::game {

namespace fs = std::filesystem;

std::string MgrBundle::BundleFolder() {
    // Beside the content on a desktop, inside the application package on Android.
    return Host::Current().BundleFolder(Engine::Get().dataPath());
}

std::string MgrBundle::BaseUrl(const std::string& platform, const std::string& folder) {
    if (platform != "Android") return Web::FileUrl(folder) + "/";
    std::string url = std::string("file://") + Web::kPackagedPrefix;
    // Splits the folder at its slashes so that the pieces are escaped but the separators are not;
    // empty pieces are skipped. For "a//b/" the pieces are "a" and "b", and the result ends in
    // "a/b/".
    size_t start = 0;
    bool first = true;
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        if (end > start) {
            if (!first) url.push_back('/');
            url += Web::EscapeURL(std::string_view(folder).substr(start, end - start));
            first = false;
        }
        start = end + 1;
    }
    return url + "/";
}

void MgrBundle::Awake() { m_URL = BaseUrl("", BundleFolder()); }

void MgrBundle::Start() {
    // On Android the bundle folder is a location inside the application package.
    if (Host::Current().BundlesPackaged()) m_URL = BaseUrl("Android", BundleFolder());
}

bool MgrBundle::Contains(const std::string& bundleName) const { return m_Bundlers.count(bundleName) > 0; }

int MgrBundle::Users(const std::string& bundleName) const {
    auto it = m_Users.find(bundleName);
    return it == m_Users.end() ? 0 : it->second;
}

void MgrBundle::Clear(bool force) {
    // A loader compares this number with the copy it took before waiting and, on a mismatch, ends
    // without calling Release, since its count in m_Users is gone.
    ++m_Generation;
    for (auto& [name, bundle] : m_Bundlers)
        if (bundle) bundle->Unload(force);
    m_Bundlers.clear();
    m_Users.clear();
    m_UnloadWhenFree.clear();
}

void MgrBundle::Unload(const std::string& bundleName, bool force) {
    auto it = m_Bundlers.find(bundleName);
    if (it == m_Bundlers.end()) return;
    if (it->second) it->second->Unload(force);
    m_Bundlers.erase(it);
    m_UnloadWhenFree.erase(bundleName);
}

void MgrBundle::Release(const std::string& bundleName, bool autoUnload) {
    // The flag outlives the request that set it. With two users, Release(name, true) lowers the
    // count to 1 and returns; a later Release(name, false) brings it to 0 and still unloads.
    if (autoUnload) m_UnloadWhenFree[bundleName] = true;
    int& users = m_Users[bundleName];
    if (users > 0) --users;
    if (users > 0) return;
    m_Users.erase(bundleName);
    auto pending = m_UnloadWhenFree.find(bundleName);
    if (pending != m_UnloadWhenFree.end()) {
        m_UnloadWhenFree.erase(pending);
        Unload(bundleName, false);  // keeps what was taken valid
    }
}

Routine MgrBundle::IE_Fetch(std::string bundleName, bool cached) {
    if (Contains(bundleName)) co_return;
    const uint64_t generation = m_Generation;
    std::string url = m_URL + bundleName + m_FileSuffix;
    std::shared_ptr<WebRequest> request = cached ? BundleCache::Get(url, 0) : Web::Get(url);
    co_await std::static_pointer_cast<AsyncOperation>(request);
    if (generation != m_Generation) co_return;
    if (!request->succeeded()) {
        App::LogError(request->error());
        co_return;
    }
    // Another request may have entered the same bundle meanwhile: this download is dropped.
    if (!Contains(bundleName)) {
        auto bundle = Bundles::Open(bundleName, request->bytes());
        // A bundle that cannot be opened gets no entry, so the caller's second Contains check
        // treats it like a failed download.
        if (bundle) m_Bundlers[bundleName] = bundle;
    }
}

Routine MgrBundle::IE_LoadBundle(std::string bundleName) { return IE_Fetch(std::move(bundleName), false); }
Routine MgrBundle::IE_LoadCacheBundle(std::string bundleName) { return IE_Fetch(std::move(bundleName), true); }

}  // namespace lh::game
