#pragma once
#include <filesystem>
#include <string>

// The user-defaults keys of the version the gift cache was filled for: CACHE_VERSION holds the
// version's leading number, as it always has; CACHE_VERSION_TEXT the whole version text, which
// tells "2.1" from "2.10".
inline constexpr const char* CACHE_VERSION = "CACHE_VERSION";
inline constexpr const char* CACHE_VERSION_TEXT = "CACHE_VERSION_TEXT";

// Makes the cache folder and empties it when the application's version is later than the one
// it was filled for (a first launch included), then stores the version under both keys. Going
// back to an older version keeps the cache and the stored version. Items that cannot be removed
// are skipped.
void prepareGiftCache(const std::filesystem::path& folder, const std::string& appVersion);

// Removes everything inside `folder`; items that cannot be removed are skipped.
void emptyGiftCache(const std::filesystem::path& folder);
