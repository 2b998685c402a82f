// Small persistent settings and progress: ints and strings by key, kept in
// <folder>/prefs.json. Each key holds one type at a time; the last Set decides it.
// Every change rewrites the whole file through a temporary file that is flushed to
// disk and renamed over the old one, so a crash or power cut at any moment leaves
// either the previous or the new file, never a mix. A value of another type is dropped
// alone; only a file that is not a JSON object at all is moved aside as
// prefs.json.corrupt-<n>; a file that cannot be read is left untouched.
//
// PrefStore is the store itself; Prefs is the static face the game uses, forwarding to
// the current store. Main thread only.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace lh {

class PrefStore {
public:
    // The file name inside the store's folder, and the suffixes used beside it.
    static constexpr const char* kFileName = "prefs.json";
    static constexpr const char* kTempSuffix = ".tmp";
    static constexpr const char* kCorruptSuffix = ".corrupt-";
    // A larger file counts as corrupt: no real store comes near it.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // An empty store that lives in memory only until Open.
    PrefStore() = default;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Backs the store by folder (created if missing) and replaces the values in memory
    // with those of <folder>/prefs.json. A missing file gives an empty store. A value
    // that is neither a 32-bit int nor a string is dropped with a warning naming its key,
    // the other keys are kept and the file is written again whole. A file that is not a
    // JSON object (or is larger than kMaxFileBytes) is logged and moved aside to the
    // first free prefs.json.corrupt-<n>, and the store starts empty. A prefs.json.tmp-<pid>
    // (or an older build's prefs.json.tmp) left by an interrupted write is deleted unread,
    // because its rename never happened and the old file is the last complete one. Returns false, with a log line, if the
    // folder cannot be created or the file exists but cannot be read (no permission, not
    // a regular file): the store then stays empty and in memory, and the file untouched.
    bool Open(const std::string& folder);

    // Forgets the values and the folder; the store is in memory again. Nothing is written.
    void Close();

    // True while the store is backed by a folder.
    bool IsOpen() const { return !m_Folder.empty(); }

    // The folder given to Open, or "" while in memory.
    const std::string& Folder() const { return m_Folder; }

    // True if key holds a value of either type.
    bool HasKey(const std::string& key) const;

    // Every key, sorted.
    std::vector<std::string> Keys() const;

    // The int at key, or defaultValue if key is missing or holds a string.
    int GetInt(const std::string& key, int defaultValue = 0) const;

    // The string at key, or defaultValue if key is missing or holds an int.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // Setters and deleters change the value in memory and then write the file. They
    // return false, with a log line, if an open store could not write it: the value in
    // memory is still changed and the next change writes both, while the file keeps
    // the last value that was written. A change that changes nothing writes nothing.
    bool SetInt(const std::string& key, int value);

    // Like SetInt. Refuses (false, nothing changed) a key or value that is not valid
    // UTF-8, since JSON could not store it.
    bool SetString(const std::string& key, const std::string& value);

    bool DeleteKey(const std::string& key);
    bool DeleteAll();

private:
    using Value = std::variant<int, std::string>;

    bool Store(const std::string& key, Value value);
    bool Write();

    std::map<std::string, Value> m_Values;
    std::string m_Folder;
    bool m_Unsaved = false;  // a write failed; the file lags behind memory
};

class Prefs {
public:
    // The platform's per-user folder for this game (Host::UserFolder, created if missing),
    // or the override if one is set. "" with a log line if the platform gives none.
    static std::string DefaultFolder();

    // Makes DefaultFolder return folder; "" removes the override. The run loop's
    // command line and the test fixture use it to keep runs out of the user's folder.
    static void SetFolderOverride(const std::string& folder);

    // Opens the current store on DefaultFolder(), or on folder. See PrefStore::Open.
    static bool Open();
    static bool Open(const std::string& folder);

    // Closes the current store (see PrefStore::Close).
    static void Close();

    // The store the static functions act on: the built-in one unless Use chose another.
    static PrefStore& Current();

    // Routes the static functions to store, which is owned by you and must outlive its
    // use here; nullptr goes back to the built-in store.
    static void Use(PrefStore* store);

    // The same as on Current(); see PrefStore.
    static bool HasKey(const std::string& key) { return Current().HasKey(key); }
    static int GetInt(const std::string& key, int defaultValue = 0) { return Current().GetInt(key, defaultValue); }
    static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
        return Current().GetString(key, defaultValue);
    }
    static bool SetInt(const std::string& key, int value) { return Current().SetInt(key, value); }
    static bool SetString(const std::string& key, const std::string& value) { return Current().SetString(key, value); }
    static bool DeleteKey(const std::string& key) { return Current().DeleteKey(key); }
    static bool DeleteAll() { return Current().DeleteAll(); }
};

}  // namespace lh
