#pragma once
#include <optional>
#include <string>
#include <string_view>

// Where a gift's archive and its unpacked frames live inside the cache folder.
struct GiftArchiveName {
    std::string archive; // the last component of the archive's address, e.g. "101.zip"
    std::string folder;  // the archive's name without its extension, e.g. "101"
};

// The names of the archive at `url`, or nothing when they could not stay inside the cache
// folder: an empty name, "." or "..", a separator or a NUL byte once unescaped, or a name
// without an extension (its folder would be the archive itself).
std::optional<GiftArchiveName> giftArchiveName(std::string_view url);
