// The read-only virtual file system every asset comes through, and the typed, cached
// loader registry on top of it. Folders and zip archives (a release's data.pak) are
// mounted into one tree; later code names files by '/'-separated paths relative to
// that tree and never sees a real OS path. Everything here is static and must be
// called from the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace lh {

class ResourceStore {
public:
    // Signature the registry stores for every type; Load<T> casts back to T.
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string& gamePath)>;

    // Starts the file system. argv0 may be null (it only helps PhysFS find the program's
    // own folder on some platforms). Calling it again while running does nothing and
    // returns true. Returns false, with a log line, if the file system cannot start.
    static bool Init(const char* argv0);

    // Unmounts everything, drops every cached resource and stops the file system.
    // Registered loaders stay, so Init can follow again (tests do). Safe to call
    // when not initialised.
    static void Shutdown();

    // True between a successful Init and Shutdown.
    static bool IsInitialized();

    // Adds a real folder or a zip archive (any extension, e.g. data.pak) to the tree at
    // mountPoint ("" is the root; a '/'-separated virtual path, refused like any other
    // bad path). With append false it is searched before earlier mounts, so its files
    // override theirs. Forgets remembered load failures, so a path that failed before
    // is tried again against the new mount. Returns false, with a log line, if the
    // source cannot be opened. Requires Init.
    static bool Mount(const std::string& folderOrZip, const std::string& mountPoint = "", bool append = true);

    // Removes every mount and drops the resource cache, since what it held came from
    // them. Objects already handed out stay valid for their holders.
    static void UnmountAll();

    // True if a file or folder exists at path. A refused path is false.
    static bool Exists(const std::string& path);

    // The whole file, or nullopt if it is missing, a folder, unreadable or the path is
    // refused. A missing file is not logged (callers probe); the others are.
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path);

    // Like ReadBytes, as text. A leading UTF-8 byte order mark is dropped, because
    // editors on some desktops add one to JSON files. No other conversion is made.
    static std::optional<std::string> ReadText(const std::string& path);

    // Names (not paths) of the files and folders directly inside dir, merged across
    // mounts, sorted by byte value, no duplicates. "" lists the root. A missing dir or
    // a refused path gives an empty list.
    static std::vector<std::string> List(const std::string& dir);

    // True if path may be used: relative, '/'-separated, no "." or ".." segment, no
    // empty segment, no backslash, colon or control character. "" is the root and is
    // valid (only List accepts it as an argument). One trailing '/' is allowed.
    static bool IsValidPath(const std::string& path);

    // Sets T's loader, replacing any earlier one and dropping T's cached objects. The
    // loader turns a game path ("Prefabs/Star") into an object, typically by reading
    // a file named after it; it returns null (or throws) on failure and may call Load
    // for other paths or types.
    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& gamePath)> loader) {
        ErasedLoader erased;
        if (loader) {
            erased = [fn = std::move(loader)](const std::string& gamePath) -> std::shared_ptr<void> {
                return fn(gamePath);
            };
        }
        RegisterErased(std::type_index(typeid(T)), std::move(erased));
    }

    // Removes T's loader and drops T's cached objects.
    template <class T>
    static void UnregisterLoader() {
        RegisterErased(std::type_index(typeid(T)), nullptr);
    }

    // The object of type T for gamePath. The first call runs T's loader and caches the
    // result, so later calls return the same object without touching the files. A
    // missing loader, a loader that returns null or throws, and a path that is loaded
    // again from inside its own loader give null; each such failure is logged once per
    // type and path and remembered until ClearCache, Mount or UnmountAll. The cache
    // shares ownership with callers: an object lives while the cache or anyone holds it.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& gamePath) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), typeid(T).name(), gamePath));
    }

    // True if an object of type T for gamePath is cached (a remembered failure is not).
    template <class T>
    static bool IsCached(const std::string& gamePath) {
        return IsCachedErased(std::type_index(typeid(T)), gamePath);
    }

    // Drops every cached object and remembered failure. Loaders stay registered.
    static void ClearCache();
    // Drops every cached object that nobody but the cache holds (the next Load reads it
    // again). Returns how many were released.
    static size_t ReleaseUnused();
    // Every object of type T the cache holds now. A caller that keeps them over a change
    // of scene keeps what the next scene shares from being released and read (decoded) again.
    template <class T>
    static std::vector<std::shared_ptr<T>> CachedObjects() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& object : CachedErased(std::type_index(typeid(T))))
            out.push_back(std::static_pointer_cast<T>(object));
        return out;
    }

private:
    static void RegisterErased(std::type_index type, ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, const char* typeName, const std::string& gamePath);
    static bool IsCachedErased(std::type_index type, const std::string& gamePath);
    static std::vector<std::shared_ptr<void>> CachedErased(std::type_index type);
};

}  // namespace lh
