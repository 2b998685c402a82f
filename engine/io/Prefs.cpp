/*
 * Keeps preferences in a sorted map and mirrors each change to a JSON file when a folder is set.
 * Open clears the store, sweeps old temporaries and loads the file into a local map that replaces
 * the values only once it has parsed. Setters and deleters change memory first and then call
 * Write, which remembers a failure in m_Unsaved so that a later change tries again. The static
 * Prefs functions reach the store through one shared facade state, which also holds the folder
 * override.
 */
#include "io/Prefs.h"
#include "io/FileSync.h"

#include "core/JsonInput.h"
#include "core/Log.h"
#include "io/Host.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace lh {

namespace fs = std::filesystem;

namespace {

// Folder names arrive as UTF-8 (SDL_GetPrefPath gives UTF-8 on every platform).
fs::path ToPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string ToUtf8(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Reads at most `limit` bytes, so a file that grows while it is read stays bounded.
std::optional<std::string> ReadWholeFile(const fs::path& path, size_t limit) {
    std::FILE* file = OpenFile(path, "rb");
    if (!file) return std::nullopt;
    std::string text;
    char chunk[8192];
    size_t got;
    while (text.size() < limit && (got = std::fread(chunk, 1, std::min(sizeof chunk, limit - text.size()), file)) > 0)
        text.append(chunk, got);
    // The error flag must be read before fclose ends the stream. A read error gives no text at
    // all, so Open never mistakes a partial read for a corrupt file.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return text;
}

// Relies on dump throwing for invalid UTF-8 under its default error handling. Checking keys and
// values before they are stored keeps Write from throwing on the same text later.
bool IsValidUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) { return false; }
}

}  // namespace

bool PrefStore::Open(const std::string& folder) {
    // Starting closed means that the early failure returns below leave an empty store in memory.
    Close();
    if (folder.empty()) {
        Log::Error("Prefs: no folder given; keeping preferences in memory only");
        return false;
    }
    fs::path dir = ToPath(folder);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        Log::Error("Prefs: cannot use folder \"" + folder + "\"; keeping preferences in memory only");
        return false;
    }
    // Set before loading because Write needs it when dropped values cause a rewrite; keepInMemory
    // clears it again.
    m_Folder = folder;

    fs::path file = dir / kFileName;
    // Temporaries of interrupted writes: "prefs.json.tmp-<process id>" (and "prefs.json.tmp"
    // of older builds).
    const std::string tempName = std::string(kFileName) + kTempSuffix;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = ToUtf8(it->path().filename());
        // Takes the exact name or the name followed by "-": "prefs.json.tmp-4321" matches,
        // "prefs.json.tmpold" does not.
        if (name != tempName && name.rfind(tempName + "-", 0) != 0) continue;
        // A separate error code, so that one entry that cannot be checked or removed does not end
        // the loop through ec.
        std::error_code gone;
        if (!it->is_regular_file(gone)) continue;
        Log::Info("Prefs: removing \"" + ToUtf8(it->path()) + "\" left by an interrupted write");
        fs::remove(it->path(), gone);
    }
    ec.clear();
    if (!fs::exists(file, ec)) return true;

    // A file that exists but cannot be read is left alone: it may hold good values the
    // next run can read, and writing now would replace them.
    auto keepInMemory = [&](const std::string& why) {
        Log::Error("Prefs: \"" + ToUtf8(file) + "\" " + why + "; keeping preferences in memory for this run");
        m_Folder.clear();
        return false;
    };
    if (!fs::is_regular_file(file, ec)) return keepInMemory("is not a regular file");

    std::string problem;
    std::map<std::string, Value> values;
    std::vector<std::string> dropped;
    const uintmax_t size = fs::file_size(file, ec);
    if (ec) return keepInMemory("cannot be read: " + ec.message());
    nlohmann::json doc;
    std::string parseError;
    // The size is tested first so that a huge file is never loaded.
    if (size > kMaxFileBytes) {
        problem = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else {
        // Cleared so that an old errno is not reported; if the failed read sets none, EIO stands
        // in.
        errno = 0;
        // One byte above the limit is enough to notice a file that grew after its size was taken:
        // 1048577 bytes read means too large.
        std::optional<std::string> text = ReadWholeFile(file, kMaxFileBytes + 1);
        if (!text) return keepInMemory(std::string("cannot be read: ") + std::strerror(errno ? errno : EIO));
        if (text->size() > kMaxFileBytes) problem = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        else if (!ParseJsonInput(*text, doc, &parseError, /*comments=*/false)) problem = "is " + parseError;
        else if (!doc.is_object()) problem = "is not a JSON object";
    }
    if (problem.empty()) {
        // The parser holds non-negative integers as unsigned and negative ones as signed, so each
        // is range-checked in its own type. 3000000000 exceeds INT_MAX and is dropped, as is 1.5.
        // Without the unsigned exclusion in the second test, 18446744073709551615 would convert to
        // -1 and pass.
        for (auto& [key, value] : doc.items()) {
            if (value.is_string()) {
                values[key] = value.get<std::string>();
            } else if (value.is_number_unsigned() && value.get<uint64_t>() <= uint64_t(INT_MAX)) {
                values[key] = static_cast<int>(value.get<uint64_t>());
            } else if (value.is_number_integer() && !value.is_number_unsigned() && value.get<int64_t>() >= INT_MIN &&
                       value.get<int64_t>() <= INT_MAX) {
                values[key] = static_cast<int>(value.get<int64_t>());
            } else {
                dropped.push_back(key);
            }
        }
    }
    if (problem.empty()) {
        m_Values = std::move(values);
        if (!dropped.empty()) {
            // Only the bad values go; the file is written again without them.
            for (const std::string& key : dropped)
                Log::Warning("Prefs: key \"" + key + "\" in \"" + ToUtf8(file) +
                             "\" holds neither an int nor a string; dropped");
            // A failed rewrite does not fail Open: the values are loaded, and m_Unsaved makes the
            // next change write again.
            Write();
        }
        return true;
    }

    // Keep the bad file for inspection; never overwrite an earlier one.
    fs::path aside;
    // With corrupt-1 and corrupt-2 present, this stops at corrupt-3.
    for (int n = 1;; ++n) {
        aside = dir / (std::string(kFileName) + kCorruptSuffix + std::to_string(n));
        if (!fs::exists(aside, ec)) break;
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("Prefs: \"" + ToUtf8(file) + "\" " + problem + ", and cannot be moved aside (" + ec.message() +
                   "); starting empty");
    } else {
        Log::Error("Prefs: \"" + ToUtf8(file) + "\" " + problem + "; moved to \"" + ToUtf8(aside) +
                   "\", starting empty");
    }
    // The folder stays set, so the store is open and the next change writes the file anew.
    return true;
}

void PrefStore::Close() {
    m_Values.clear();
    m_Folder.clear();
    m_Unsaved = false;
}

bool PrefStore::HasKey(const std::string& key) const { return m_Values.count(key) != 0; }

std::vector<std::string> PrefStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_Values.size());
    // The map iterates in key order, so no sort is needed.
    for (auto& item : m_Values) keys.push_back(item.first);
    return keys;
}

int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return defaultValue;
    // get_if gives null when the other type is held, which turns a type mismatch into the default
    // instead of an exception.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

bool PrefStore::SetInt(const std::string& key, int value) { return Store(key, value); }

bool PrefStore::SetString(const std::string& key, const std::string& value) {
    if (!IsValidUtf8(value)) {
        Log::Error("Prefs: value for \"" + key + "\" is not valid UTF-8; not stored");
        return false;
    }
    return Store(key, value);
}

bool PrefStore::Store(const std::string& key, Value value) {
    if (!IsValidUtf8(key)) {
        Log::Error("Prefs: a key is not valid UTF-8; not stored");
        return false;
    }
    auto it = m_Values.find(key);
    // Variants compare by type as well as value, so replacing the int 1 with the string "1" still
    // writes. While an earlier write is pending, even an unchanged value goes on to Write and so
    // serves as a retry.
    if (it != m_Values.end() && it->second == value && !m_Unsaved) return true;
    m_Values[key] = std::move(value);
    return Write();
}

bool PrefStore::DeleteKey(const std::string& key) {
    // Deleting a missing key is a no-op unless a failed write is still pending.
    if (m_Values.erase(key) == 0 && !m_Unsaved) return true;
    return Write();
}

bool PrefStore::DeleteAll() {
    if (m_Values.empty() && !m_Unsaved) return true;
    m_Values.clear();
    return Write();
}

bool PrefStore::Write() {
    // A store in memory has nothing to save, so its changes count as successful.
    if (m_Folder.empty()) return true;

    // Created as an object explicitly: a default json value is null, and an empty store would then
    // be saved as "null", which Open rejects as not an object.
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : m_Values) {
        if (const int* number = std::get_if<int>(&value)) {
            doc[key] = *number;
        } else {
            doc[key] = std::get<std::string>(value);
        }
    }
    std::string text = doc.dump(2) + "\n";

    fs::path dir = ToPath(m_Folder);
    fs::path file = dir / kFileName;
    if (FileWriteResult result = WriteFileDurably(file, text, kTempSuffix); !result) {
        Log::Error("Prefs: cannot save \"" + ToUtf8(file) + "\": " + result.error);
        // Memory keeps the change. The flag defeats the no-change shortcuts until a write
        // succeeds.
        m_Unsaved = true;
        return false;
    }
    m_Unsaved = false;
    return true;
}

namespace {
struct FacadeState {
    PrefStore builtIn;
    PrefStore* current = nullptr;
    std::string folderOverride;
};

FacadeState& Facade() {
    static FacadeState state;
    return state;
}
}  // namespace

std::string Prefs::DefaultFolder() {
    // With an override the host is never asked, so the user's own folder is not created.
    if (!Facade().folderOverride.empty()) return Facade().folderOverride;
    return Host::Current().UserFolder();
}

void Prefs::SetFolderOverride(const std::string& folder) { Facade().folderOverride = folder; }

bool Prefs::Open() { return Current().Open(DefaultFolder()); }

bool Prefs::Open(const std::string& folder) { return Current().Open(folder); }

void Prefs::Close() { Current().Close(); }

PrefStore& Prefs::Current() {
    FacadeState& s = Facade();
    return s.current ? *s.current : s.builtIn;
}

// Only the pointer changes: the previous store is not closed and no values move between stores.
void Prefs::Use(PrefStore* store) { Facade().current = store; }

}  // namespace lh
