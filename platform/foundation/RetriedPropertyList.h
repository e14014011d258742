#pragma once
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>

// A property-list file that holds what the user would lose (a stored password, the names offered
// at login). A content the disk refuses is kept here, the latest one for its file: it is newer
// than what the file holds, so reads and later changes start from it, and the write made again
// (by WriteRetry, until it takes) is always of the latest content, never of a stale copy.
namespace lumora::RetriedPropertyList {

// The content the disk refused for `file` while it waits to be written; nothing when the file
// holds the latest.
std::optional<nlohmann::json> unwritten(const std::filesystem::path& file);
// Writes the content atomically, the user's alone; false when the disk refused it (kept then).
bool write(const std::filesystem::path& file, const nlohmann::json& content);

} // namespace lumora::RetriedPropertyList
