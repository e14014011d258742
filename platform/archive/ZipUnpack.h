#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lumora {

// Ceilings an unpack keeps whatever the archive claims: the sizes in its headers are not
// trusted, the bytes actually inflated are counted.
struct UnpackLimits {
    static constexpr size_t kDefaultMaxEntries = 4096;
    static constexpr uint64_t kDefaultMaxBytes = uint64_t(256) << 20;

    size_t maxEntries = kDefaultMaxEntries;
    uint64_t maxBytes = kDefaultMaxBytes;
};

enum class UnpackFailure {
    NotAnArchive,   // empty, cut short, or not a zip archive at all
    UnsafeEntry,    // a name leading outside the folder, a link or another special file
    TooManyEntries,
    TooLarge,       // the bytes inflated passed the cap
    CorruptEntry,   // bad compressed data, a CRC or size mismatch, encryption, an unknown method
    CannotWrite,    // the folder or a file in it could not be made
};

struct UnpackResult {
    std::optional<UnpackFailure> failure;
    std::string message; // why it failed, naming the entry at fault

    bool ok() const { return !failure; }
};

// Unpacks the zip archive at `archive` into the folder `destination`. The entries go to a
// temporary folder beside it, which takes the place of `destination` (and of what was there)
// only when every entry succeeded; on failure nothing is left behind and an existing
// `destination` stays as it was. Files get mode 0644 and folders 0755, whatever the archive says.
UnpackResult unpackZip(const std::filesystem::path& archive, const std::filesystem::path& destination,
                       const UnpackLimits& limits = {});

} // namespace lumora
