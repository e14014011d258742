#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumora {

// A whole file's bytes, or nothing when it cannot be read.
std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path);

// Creates the folder and its missing parents, each readable by the user alone (0700); folders
// already there keep their mode. Returns false when the folder is not there afterwards.
bool createPrivateFolders(const std::filesystem::path& folder);

// Replaces the file in one step: the bytes go to a temporary file beside it, are flushed and
// then renamed over it, so a reader sees the old or the new content, never a part. The file
// is the user's alone unless `mode` says otherwise; missing parent folders are created
// private. Returns false (the old file untouched) when any step fails.
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                         mode_t mode = 0600);
bool writeFileAtomically(const std::filesystem::path& path, const std::string& text, mode_t mode = 0600);
// As writeFileAtomically, without waiting for the bytes to reach the disk: for caches, which
// must check what they read anyway, since after a crash a file may be empty or cut short.
bool writeCacheFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Why a write above failed: for want of space (a full disk, a used-up quota), or because the place
// cannot be written at all (read-only, not the user's, a file where a folder should be).
enum class WriteFailure { OutOfSpace, NotWritable };
// Why the last write above that failed on this thread failed.
WriteFailure lastWriteFailure();

// A full disk, for tests: while set, every write above of a file under `folder` fails as on a
// disk without space, the old file untouched. An empty path ends it.
void simulateFullDiskUnder(const std::filesystem::path& folder);

} // namespace lumora
