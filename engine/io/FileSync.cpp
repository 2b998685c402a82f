/*
 * Replaces a file through a temporary so that the new content is on disk before it takes the final
 * name. Both WriteFileDurably forms differ only in how the temporary gets its bytes. They share
 * Finish to flush, sync and close, then RenameInto to rename and sync the folder, and a failure up
 * to the rename ends in Fail. The order matters: a rename before the sync could leave the final
 * name on missing data.
 */
#include "io/FileSync.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace lh {

namespace {

FileSyncObserver& Observer() {
    static FileSyncObserver observer;
    return observer;
}

void Notify(FileSyncStep step, const fs::path& path) {
    if (Observer()) Observer()(step, path);
}

std::string ErrnoText() { return std::strerror(errno); }

// Callers build the message before this runs, so removing the temporary cannot change the errno
// text. The remove error is dropped to keep the first cause.
FileWriteResult Fail(const fs::path& temp, std::string what) {
    std::error_code ec;
    fs::remove(temp, ec);
    return {std::move(what)};
}

// Renames a synced temporary over path and syncs the folder.
FileWriteResult RenameInto(const fs::path& temp, const fs::path& path) {
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) return Fail(temp, "cannot replace the file: " + ec.message());
    Notify(FileSyncStep::Rename, path);
    fs::path folder = path.parent_path();
    // A bare file name such as "prefs.json" has no parent part, so the current directory is
    // synced.
    if (folder.empty()) folder = ".";
    SyncFolder(folder);
    Notify(FileSyncStep::SyncFolder, folder);
    return {};
}

// Flushes, syncs and closes out; false with error set when any of it fails.
bool Finish(std::FILE* out, bool written, std::string& error) {
    // The calls stand left of && so that they run even after a failed write. The error text is
    // taken before fclose, which must release the handle in any case and reports its own error
    // only if nothing failed earlier.
    written = std::fflush(out) == 0 && written;
    written = SyncFile(out) && written;
    if (!written) error = ErrnoText();
    if (std::fclose(out) != 0 && written) {
        written = false;
        error = ErrnoText();
    }
    return written;
}

}  // namespace

fs::path DurableTempPath(const fs::path& path, std::string_view tempSuffix) {
#ifdef _WIN32
    const long id = static_cast<long>(_getpid());
#else
    const long id = static_cast<long>(getpid());
#endif
    fs::path temp = path;
    // += appends without a separator: "prefs.json" with ".tmp" in process 4321 gives
    // "prefs.json.tmp-4321".
    temp += std::string(tempSuffix) + "-" + std::to_string(id);
    return temp;
}

FileWriteResult WriteFileDurably(const fs::path& path, std::string_view bytes, std::string_view tempSuffix) {
    const fs::path temp = DurableTempPath(path, tempSuffix);
    std::FILE* out = OpenFile(temp, "wb");
    if (!out) return {"cannot create the temporary file: " + ErrnoText()};
    // An empty view may hold a null pointer, so fwrite is skipped and an empty file results.
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    std::string error;
    if (!Finish(out, written, error)) return Fail(temp, "write failed: " + error);
    Notify(FileSyncStep::SyncFile, temp);
    return RenameInto(temp, path);
}

FileWriteResult WriteFileDurably(const fs::path& path, const TempWriter& writeTemp, std::string_view tempSuffix) {
    const fs::path temp = DurableTempPath(path, tempSuffix);
    std::string error;
    if (!writeTemp(temp, error))
        return Fail(temp, "write failed: " + (error.empty() ? std::string("unknown error") : error));
    // Reopened for writing: some systems only sync a handle that may write.
    std::FILE* file = OpenFile(temp, "r+b");
    if (!file) return Fail(temp, "cannot reopen the temporary file: " + ErrnoText());
    // The "r+b" mode keeps what writeTemp wrote, where "wb" would truncate it. Nothing is written
    // here, so written starts as true.
    if (!Finish(file, true, error)) return Fail(temp, "cannot sync the temporary file: " + error);
    Notify(FileSyncStep::SyncFile, temp);
    return RenameInto(temp, path);
}

bool SyncFile(std::FILE* file) {
    if (!file) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

void SyncFolder(const fs::path& folder) {
#ifndef _WIN32
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
#else
    (void)folder;
#endif
}

std::FILE* OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
    // Widens char by char, which suits the plain ASCII mode strings used here.
    std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

void SetFileSyncObserver(FileSyncObserver observer) { Observer() = std::move(observer); }

}  // namespace lh
