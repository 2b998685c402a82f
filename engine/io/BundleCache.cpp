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

// Beside each kept file: its size and checksum, as one line "<size> <fnv1a64 in hex>".
fs::path CheckFile(const std::string& root, const std::string& name, uint32_t version) {
    return EntryFolder(root, name) / (std::to_string(version) + BundleCache::kCheckSuffix);
}

// FNV-1a, 64 bits: finds the torn writes, truncations and flipped bits a cache on a phone
// suffers. It is not a defence against someone who can write the user's files.
uint64_t Checksum(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

std::string CheckLine(const std::vector<uint8_t>& bytes) {
    char line[64];
    std::snprintf(line, sizeof line, "%zu %016llx\n", bytes.size(), static_cast<unsigned long long>(Checksum(bytes)));
    return line;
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
    fs::path check = CheckFile(root, name, version);
    std::error_code ec;
    auto fail = [&](const std::string& what) {
        Log::Warning("BundleCache: cannot store \"" + name + "\" version " + std::to_string(version) + ": " + what);
        fs::remove(file, ec);
        fs::remove(check, ec);
        return false;
    };
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create \"" + ToUtf8(dir) + "\": " + ec.message());
    // The check line goes last: a crash in between leaves a file without one, which the
    // next read treats as damaged.
    fs::remove(check, ec);
    std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (FileWriteResult result = WriteFileDurably(file, content, ".tmp"); !result) return fail(result.error);
    const std::string line = CheckLine(bytes);
    if (FileWriteResult result = WriteFileDurably(check, line, ".tmp"); !result) return fail(result.error);
    // One version per name: the others are stale once this one is in place.
    for (const auto& other : fs::directory_iterator(dir, ec)) {
        if (other.path().filename() != file.filename() && other.path().filename() != check.filename())
            fs::remove_all(other.path(), ec);
    }
    return true;
}

// The kept bytes if their size and checksum match the check line; nullopt (with the
// reason in why) for a missing, unreadable or damaged entry.
std::optional<std::vector<uint8_t>> ReadVerified(const std::string& root, const std::string& name, uint32_t version,
                                                 std::string& why) {
    std::error_code ec;
    fs::path file = EntryFile(root, name, version);
    auto checkText = ReadFile(CheckFile(root, name, version));
    if (!checkText) {
        why = "its size and checksum are missing";
        return std::nullopt;
    }
    const std::string expected(checkText->begin(), checkText->end());
    const uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        why = "it cannot be read";
        return std::nullopt;
    }
    unsigned long long wantSize = 0;
    if (std::sscanf(expected.c_str(), "%llu", &wantSize) != 1 || wantSize != size) {
        why = "its size is not the one stored";
        return std::nullopt;
    }
    auto bytes = ReadFile(file);
    if (!bytes) {
        why = "it cannot be read";
        return std::nullopt;
    }
    if (CheckLine(*bytes) != expected) {
        why = "its checksum does not match";
        return std::nullopt;
    }
    return bytes;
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
    return fs::is_regular_file(EntryFile(root, name, version), ec) &&
        fs::is_regular_file(CheckFile(root, name, version), ec);
}

std::shared_ptr<WebRequest> BundleCache::Get(const std::string& url, uint32_t version, WebOptions options) {
    std::string name = NameOfUrl(url);
    if (name.empty()) {
        std::shared_ptr<WebRequest> request(new WebRequest(url, options));
        request->Finish("cannot cache \"" + url + "\": the address names no file");
        return request;
    }
    std::string root = Folder();
    std::error_code ec;
    if (!root.empty() && fs::exists(EntryFile(root, name, version), ec)) {
        std::string why;
        if (auto bytes = ReadVerified(root, name, version, why)) {
            std::shared_ptr<WebRequest> request(new WebRequest(url, options));
            request->m_Bytes = std::move(*bytes);
            request->m_FromCache = true;
            request->Finish({});
            return request;
        }
        // A damaged entry is never handed out; it goes, and the download replaces it.
        Log::Warning("BundleCache: the kept \"" + name + "\" version " + std::to_string(version) + " is damaged (" +
                     why + "); downloading it again");
        fs::remove_all(EntryFolder(root, name), ec);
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
