/*
 * Reads files from mounted folders and archives through PhysFS and caches the objects that
 * registered loaders make from them. Loaders, cache and loads in progress sit in one static state,
 * keyed by type or by type and path. LoadErased answers from the cache first, then runs the loader
 * and records its result, failures included, so a bad asset is tried and logged once. Init must
 * come before mounting and reading. Mounting forgets failures, registering a loader forgets that
 * type's entries, and unmounting or shutting down empties the cache.
 */
#include "io/ResourceStore.h"

#include "core/Log.h"

#include <physfs.h>

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace lh {

namespace {

using CacheKey = std::pair<std::type_index, std::string>;

struct CacheEntry {
    std::shared_ptr<void> object;  // null for a remembered failure
};

// Loaders are not touched by ClearCache, UnmountAll or Shutdown, so they need no new registration
// after a restart.
struct StoreState {
    std::unordered_map<std::type_index, ResourceStore::ErasedLoader> loaders;
    std::map<CacheKey, CacheEntry> cache;
    std::set<CacheKey> loading;  // loads in progress, to catch a loader that needs itself
};

StoreState& State() {
    static StoreState state;
    return state;
}

std::string LastPhysfsError() {
    const char* text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return text ? text : "unknown error";
}

// Removes one slash only: "ui/" becomes "ui", while "ui//" becomes "ui/", whose empty last segment
// IsValidPath then refuses.
std::string StripTrailingSlash(const std::string& path) {
    if (!path.empty() && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}

// Validates and logs; every public entry point that takes a virtual path goes through here.
bool CheckPath(const std::string& path, const char* what, bool allowRoot) {
    // The empty path means the root, which suits a lookup, a listing or a mount point but not a
    // file read.
    if (!ResourceStore::IsValidPath(path) || (!allowRoot && StripTrailingSlash(path).empty())) {
        Log::Error(std::string("ResourceStore: refused ") + what + " path \"" + path + "\"");
        return false;
    }
    return true;
}

bool CheckInit(const char* what) {
    if (PHYSFS_isInit()) return true;
    Log::Error(std::string("ResourceStore: ") + what + " called before Init");
    return false;
}

// Forgets failures only; loaded objects stay cached.
void ForgetFailures() {
    // A new mount may hold the file that was missing before, so remembered failures have to be
    // tried again.
    std::erase_if(State().cache, [](const auto& item) { return item.second.object == nullptr; });
}

}  // namespace

bool ResourceStore::Init(const char* argv0) {
    if (PHYSFS_isInit()) return true;
    if (!PHYSFS_init(argv0)) {
        Log::Error("ResourceStore: cannot start the file system: " + LastPhysfsError());
        return false;
    }
    // The mounts are the game's own data, never outside input, and development builds
    // link content into the data folder. Escaping the tree by path is refused anyway.
    PHYSFS_permitSymbolicLinks(1);
    return true;
}

void ResourceStore::Shutdown() {
    // Drops the cache's references only; an object that a caller still holds lives on until that
    // caller releases it.
    State().cache.clear();
    if (!PHYSFS_isInit()) return;
    if (!PHYSFS_deinit()) Log::Warning("ResourceStore: shutdown failed: " + LastPhysfsError());
}

bool ResourceStore::IsInitialized() { return PHYSFS_isInit() != 0; }

bool ResourceStore::Mount(const std::string& folderOrZip, const std::string& mountPoint, bool append) {
    if (!CheckInit("Mount")) return false;
    if (!CheckPath(mountPoint, "mount point", true)) return false;
    std::string point = StripTrailingSlash(mountPoint);
    // PhysFS takes a null mount point as the root. With append set, the mount is searched after
    // the existing ones; otherwise it comes first and its files hide theirs.
    if (!PHYSFS_mount(folderOrZip.c_str(), point.empty() ? nullptr : point.c_str(), append ? 1 : 0)) {
        Log::Error("ResourceStore: cannot mount \"" + folderOrZip + "\": " + LastPhysfsError());
        return false;
    }
    ForgetFailures();
    return true;
}

void ResourceStore::UnmountAll() {
    State().cache.clear();
    if (!PHYSFS_isInit()) return;
    // PhysFS returns its own copy of the list, so unmounting while walking it is fine, and the
    // copy must be freed afterwards.
    char** searchPath = PHYSFS_getSearchPath();
    if (!searchPath) return;
    for (char** entry = searchPath; *entry; ++entry) {
        if (!PHYSFS_unmount(*entry)) {
            // Only fails while a file from that mount is open; nothing here keeps one open.
            Log::Warning(std::string("ResourceStore: cannot unmount \"") + *entry + "\": " + LastPhysfsError());
        }
    }
    PHYSFS_freeList(searchPath);
}

bool ResourceStore::IsValidPath(const std::string& path) {
    if (path.empty()) return true;
    std::string trimmed = StripTrailingSlash(path);
    // A lone "/" is refused; the root is written as "".
    if (trimmed.empty()) return false;
    for (char c : trimmed) {
        // char may be signed, and without the cast the bytes of non-ASCII UTF-8 text would be
        // negative and fail the control character test.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\' || c == ':') return false;
    }
    // An absolute path shows up here as an empty first segment.
    size_t start = 0;
    // The bound includes size() so that an empty last segment is seen. For "a/b" start runs 0, 2,
    // 4 and the loop ends; for "a/" it reaches 2, finds an empty segment and refuses.
    while (start <= trimmed.size()) {
        size_t end = trimmed.find('/', start);
        if (end == std::string::npos) end = trimmed.size();
        std::string_view segment(trimmed.data() + start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ResourceStore::Exists(const std::string& path) {
    if (!CheckPath(path, "lookup", true) || !CheckInit("Exists")) return false;
    return PHYSFS_exists(StripTrailingSlash(path).c_str()) != 0;
}

std::optional<std::vector<uint8_t>> ResourceStore::ReadBytes(const std::string& path) {
    if (!CheckPath(path, "read", false) || !CheckInit("ReadBytes")) return std::nullopt;
    std::string name = StripTrailingSlash(path);
    PHYSFS_Stat stat{};
    // A missing file is an ordinary answer and returns nothing without a log line.
    if (!PHYSFS_stat(name.c_str(), &stat)) {
        if (PHYSFS_getLastErrorCode() != PHYSFS_ERR_NOT_FOUND) {
            Log::Error("ResourceStore: cannot read \"" + path + "\": " + LastPhysfsError());
        }
        return std::nullopt;
    }
    if (stat.filetype == PHYSFS_FILETYPE_DIRECTORY) {
        Log::Error("ResourceStore: \"" + path + "\" is a folder, not a file");
        return std::nullopt;
    }
    PHYSFS_File* file = PHYSFS_openRead(name.c_str());
    if (!file) {
        Log::Error("ResourceStore: cannot open \"" + path + "\": " + LastPhysfsError());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    PHYSFS_sint64 length = PHYSFS_fileLength(file);
    // The length is only a hint for reserving memory; PhysFS gives -1 when it cannot tell.
    if (length > 0) bytes.reserve(static_cast<size_t>(length));
    // Read to the end rather than trusting the length, which some archivers cannot give.
    uint8_t chunk[16384];
    bool failed = false;
    for (;;) {
        PHYSFS_sint64 got = PHYSFS_readBytes(file, chunk, sizeof chunk);
        if (got < 0) {
            failed = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read means either the end or an error, and eof tells them apart. A file of 20000
        // bytes arrives as 16384 and then 3616 at the end; one of exactly 16384 needs a second
        // read that returns 0.
        if (got < static_cast<PHYSFS_sint64>(sizeof chunk)) {
            failed = !PHYSFS_eof(file);
            break;
        }
    }
    // Logged before the close, which could set a different error. Bytes read so far are discarded,
    // so callers never get part of a file.
    if (failed) Log::Error("ResourceStore: read error in \"" + path + "\": " + LastPhysfsError());
    PHYSFS_close(file);
    if (failed) return std::nullopt;
    return bytes;
}

std::optional<std::string> ResourceStore::ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    size_t skip = 0;
    // Skips a UTF-8 byte order mark, which parsers could otherwise take for content.
    if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) skip = 3;
    return std::string(bytes->begin() + static_cast<std::ptrdiff_t>(skip), bytes->end());
}

std::vector<std::string> ResourceStore::List(const std::string& dir) {
    std::vector<std::string> names;
    if (!CheckPath(dir, "list", true) || !CheckInit("List")) return names;
    std::string name = StripTrailingSlash(dir);
    char** list = PHYSFS_enumerateFiles(name.empty() ? "/" : name.c_str());
    if (!list) return names;
    for (char** entry = list; *entry; ++entry) names.emplace_back(*entry);
    PHYSFS_freeList(list);
    std::sort(names.begin(), names.end());
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// An empty loader unregisters the type. Either way the type's cached entries go, including
// failures recorded for want of a loader, so the next load uses the new state.
void ResourceStore::RegisterErased(std::type_index type, ErasedLoader loader) {
    StoreState& s = State();
    if (loader) {
        s.loaders[type] = std::move(loader);
    } else {
        s.loaders.erase(type);
    }
    std::erase_if(s.cache, [type](const auto& item) { return item.first.first == type; });
}

std::shared_ptr<void> ResourceStore::LoadErased(std::type_index type, const char* typeName,
                                                const std::string& gamePath) {
    StoreState& s = State();
    CacheKey key{type, gamePath};
    // A hit may be a remembered failure, which returns null without running the loader or logging
    // again.
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second.object;

    // The key includes the type, so a loader may load the same path as another type; only the same
    // pair counts as a cycle.
    if (s.loading.count(key)) {
        // Not remembered: the outer load of the same key finishes and records the outcome.
        Log::Error(std::string("ResourceStore: \"") + gamePath + "\" (" + typeName + ") needs itself to load");
        return nullptr;
    }

    auto remember = [&](std::shared_ptr<void> object) {
        s.cache[key] = CacheEntry{object};
        return object;
    };

    // The empty path is tested separately because IsValidPath accepts it as the root.
    if (gamePath.empty() || !IsValidPath(gamePath)) {
        Log::Error(std::string("ResourceStore: refused game path \"") + gamePath + "\" (" + typeName + ")");
        return remember(nullptr);
    }
    auto found = s.loaders.find(type);
    if (found == s.loaders.end()) {
        Log::Error(std::string("ResourceStore: no loader for ") + typeName + ", cannot load \"" + gamePath + "\"");
        return remember(nullptr);
    }

    // A copy, because the loader may replace itself (or clear the cache) while it runs.
    ErasedLoader loader = found->second;
    // Stays set while the loader runs, so nested loads of other keys work and a repeat of this one
    // is caught above.
    s.loading.insert(key);
    std::shared_ptr<void> object;
    // Exceptions end here as a null object, so the key always leaves the loading set; a key left
    // behind would make later loads report a cycle.
    try {
        object = loader(gamePath);
        if (!object) Log::Error(std::string("ResourceStore: cannot load \"") + gamePath + "\" (" + typeName + ")");
    } catch (const std::exception& e) {
        Log::Error(std::string("ResourceStore: loading \"") + gamePath + "\" (" + typeName + ") failed: " + e.what());
    } catch (...) { Log::Error(std::string("ResourceStore: loading \"") + gamePath + "\" (" + typeName + ") failed"); }
    s.loading.erase(key);
    // Recorded after the loader returns, so a loader that clears the cache does not lose its own
    // result.
    return remember(std::move(object));
}

bool ResourceStore::IsCachedErased(std::type_index type, const std::string& gamePath) {
    auto& cache = State().cache;
    auto it = cache.find(CacheKey{type, gamePath});
    return it != cache.end() && it->second.object != nullptr;
}

void ResourceStore::ClearCache() { State().cache.clear(); }

std::vector<std::shared_ptr<void>> ResourceStore::CachedErased(std::type_index type) {
    std::vector<std::shared_ptr<void>> objects;
    for (auto& [key, entry] : State().cache)
        if (key.first == type && entry.object) objects.push_back(entry.object);
    // The returned pointers count as users: while this list is alive, ReleaseUnused keeps every
    // object in it.
    return objects;
}

// Makes a single pass in key order. If a released object held the last outside reference to an
// entry already passed, that entry stays until the next call.
size_t ResourceStore::ReleaseUnused() {
    auto& cache = State().cache;
    size_t released = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        // use_count 1: only the cache holds it. Remembered failures are kept.
        if (it->second.object && it->second.object.use_count() == 1) {
            // erase returns the following entry, so the loop must not advance again.
            it = cache.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

}  // namespace lh
