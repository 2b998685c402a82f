// Durable writes: a rename can reach the disk before the data it names does, so atomic
// replacement of a file means writing a temporary beside it, syncing the temporary,
// renaming it over the file and syncing the folder. Every writer of the game and its tools
// goes through WriteFileDurably, so a crash or power cut at any moment leaves either the
// old file or the new one, never half of one.
//
// Main thread or tool code only: the test observer below is a plain global.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lh {

// The one error form of durable writes: empty when the file is in place, otherwise what went
// wrong in words ("write failed: No space left on device"), for the caller to put after its
// own prefix. On failure the temporary is gone and the old file is untouched.
struct FileWriteResult {
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// The temporary a durable write of path goes through: path + tempSuffix + "-" + this
// process's id, in the same folder, so two processes saving the same file never write into,
// or rename, each other's half-written temporary.
std::filesystem::path DurableTempPath(const std::filesystem::path& path, std::string_view tempSuffix = ".tmp");

// Writes bytes to path through DurableTempPath(path, tempSuffix). The folder must exist.
FileWriteResult WriteFileDurably(const std::filesystem::path& path, std::string_view bytes,
                                 std::string_view tempSuffix = ".tmp");

// For writers that can only write to a named file (image encoders): writeTemp writes the whole
// content to the temporary path it is given and returns false with error set when it cannot;
// the temporary is then synced and renamed as above.
using TempWriter = std::function<bool(const std::filesystem::path& temp, std::string& error)>;
FileWriteResult WriteFileDurably(const std::filesystem::path& path, const TempWriter& writeTemp,
                                 std::string_view tempSuffix = ".tmp");

// std::fopen for any path, also one that is not in the system's narrow encoding (Windows).
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// The two syncs on their own. SyncFile forces the file's bytes to the disk (false when the
// system refuses); SyncFolder makes a rename inside folder durable, best effort, since some
// file systems refuse to sync a folder.
bool SyncFile(std::FILE* file);
void SyncFolder(const std::filesystem::path& folder);

// Tests watch the steps of every durable write through this (nullptr to stop): SyncFile with the
// temporary once its bytes are on disk, Rename with the final path, SyncFolder with the folder.
enum class FileSyncStep { SyncFile, Rename, SyncFolder };
using FileSyncObserver = std::function<void(FileSyncStep step, const std::filesystem::path& path)>;
void SetFileSyncObserver(FileSyncObserver observer);

}  // namespace lh
