// Records the steps of every durable write while it lives, as "sync NAME", "rename NAME"
// and "sync-folder NAME" (file names only, so the expectations stay short).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "io/FileSync.h"

namespace lh::test {

class FileSyncRecorder {
public:
    FileSyncRecorder() {
        SetFileSyncObserver([this](FileSyncStep step, const std::filesystem::path& path) {
            const char* name = step == FileSyncStep::SyncFile ? "sync "
                : step == FileSyncStep::Rename                ? "rename "
                                                              : "sync-folder ";
            steps.push_back(name + path.filename().string());
        });
    }
    ~FileSyncRecorder() { SetFileSyncObserver(nullptr); }
    FileSyncRecorder(const FileSyncRecorder&) = delete;
    FileSyncRecorder& operator=(const FileSyncRecorder&) = delete;

    // What one durable write of path must record: its temporary synced, then renamed over
    // path, then the folder synced.
    static std::vector<std::string> DurableWriteOf(const std::filesystem::path& path,
                                                   const std::string& suffix = ".tmp") {
        return {"sync " + DurableTempPath(path, suffix).filename().string(), "rename " + path.filename().string(),
                "sync-folder " + path.parent_path().filename().string()};
    }

    std::vector<std::string> steps;
};

}  // namespace lh::test
