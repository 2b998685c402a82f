#include "io/BundleCache.h"
#include "io/FileSync.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "core/Log.h"
#include "io/Prefs.h"

namespace lh {

namespace fs = std::filesystem;

namespace {

std::string g_FolderOverride;

fs::path ToPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string ToUtf8(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// One folder per name. Escaping leaves only URL-safe characters and "%", so a name can
// never climb out of the cache or collide with the temporary files.
fs::path EntryFolder(const std::string& root, const std::string& name) { return ToPath(root) / Web::EscapeURL(name); }

fs::path EntryFile(const std::string& root, const std::string& name, uint32_t version) {
    return EntryFolder(root, name) / std::to_string(version);
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}


bool Store(const std::string& root, const std::string& name, uint32_t version, const std::vector<uint8_t>& bytes) {
    fs::path dir = EntryFolder(root, name);
    fs::path file = EntryFile(root, name, version);
    std::error_code ec;
    auto fail = [&](const std::string& what) {
        Log::Warning("BundleCache: cannot store \"" + name + "\" version " + std::to_string(version) + ": " + what);
        return false;
    };
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create \"" + ToUtf8(dir) + "\": " + ec.message());
    std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (FileWriteResult result = WriteFileDurably(file, content, ".tmp"); !result) return fail(result.error);
    // One version per name: the others are stale once this one is in place.
    for (const auto& other : fs::directory_iterator(dir, ec)) {
        if (other.path().filename() != file.filename()) fs::remove_all(other.path(), ec);
    }
    return true;
}

}  // namespace

std::string BundleCache::NameOfUrl(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    size_t slash = path.find_last_of('/');
    std::string segment = Web::UnescapeURL(slash == std::string::npos ? path : path.substr(slash + 1));
    if (segment.empty() || segment == "." || segment == ".." || segment.find('/') != std::string::npos) return {};
    return segment;
}

std::string BundleCache::Folder() {
    if (!g_FolderOverride.empty()) return g_FolderOverride;
    std::string base = Prefs::DefaultFolder();
    if (base.empty()) return {};
    return ToUtf8(ToPath(base) / "BundleCache");
}

void BundleCache::SetFolderOverride(const std::string& folder) { g_FolderOverride = folder; }

bool BundleCache::IsCached(const std::string& name, uint32_t version) {
    std::string root = Folder();
    if (root.empty() || name.empty() || name == "." || name == "..") return false;
    std::error_code ec;
    return fs::is_regular_file(EntryFile(root, name, version), ec);
}

std::shared_ptr<WebRequest> BundleCache::Get(const std::string& url, uint32_t version, WebOptions options) {
    std::string name = NameOfUrl(url);
    if (name.empty()) {
        std::shared_ptr<WebRequest> request(new WebRequest(url, options));
        request->Finish("cannot cache \"" + url + "\": the address names no file");
        return request;
    }
    std::string root = Folder();
    if (!root.empty() && IsCached(name, version)) {
        if (auto bytes = ReadFile(EntryFile(root, name, version))) {
            std::shared_ptr<WebRequest> request(new WebRequest(url, options));
            request->m_Bytes = std::move(*bytes);
            request->m_FromCache = true;
            request->Finish({});
            return request;
        }
        Log::Warning("BundleCache: cannot read the kept \"" + name + "\" version " + std::to_string(version) +
                     "; downloading it again");
    }
    auto request = Web::Get(url, options);
    if (!request->IsDone() && !root.empty()) {
        request->m_OnSuccess = [root, name, version](WebRequest& r) { Store(root, name, version, r.m_Bytes); };
    }
    return request;
}

bool BundleCache::Clear() {
    std::string root = Folder();
    if (root.empty()) return true;
    std::error_code ec;
    fs::path dir = ToPath(root);
    if (!fs::exists(dir, ec)) return true;
    bool ok = true;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
        if (removeError) {
            Log::Error("BundleCache: cannot delete \"" + ToUtf8(entry.path()) + "\": " + removeError.message());
            ok = false;
        }
    }
    if (ec) {
        Log::Error("BundleCache: cannot list \"" + root + "\": " + ec.message());
        ok = false;
    }
    return ok;
}

}  // namespace lh
