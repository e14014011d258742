#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The account names that logged in on this device, most recent first, each once, kept as a
// property-list array in "Documents/loginhistorylist.plist" of the home. Nothing deletes names.
namespace LoginHistory {

std::filesystem::path path();
// The names, with those the disk has not taken yet; empty when the file is missing or unreadable.
// Entries that are no text are skipped.
std::vector<std::string> names();
// Puts the name first (dropping its other entries) and writes the file atomically. An empty
// name is never stored.
void remember(const std::string& userName);

} // namespace LoginHistory
