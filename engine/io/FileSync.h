// Durable writes: a rename can reach the disk before the data it names does, so atomic
// replacement of a file (write a temporary, sync it, rename, sync the folder) needs both
// of these.
#pragma once

#include <cstdio>
#include <filesystem>

namespace lh {

// Forces the file's bytes to the disk. False when the system refuses.
bool SyncFile(std::FILE* file);
// Makes a rename inside folder durable. Best effort: some file systems refuse to sync a folder.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace lh
