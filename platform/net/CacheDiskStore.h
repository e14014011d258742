#pragma once
#include "platform/net/LeastRecentlyUsed.h"
#include "platform/net/URLCache.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace lumora::net {

// The cache's files: one per entry in one folder, named by a hash of the URL and written in one
// step. The folder is read on first use; a file that is not an entry, or a damaged one, is
// removed when met. Not thread-safe.
class CacheDiskStore {
public:
    CacheDiskStore(std::filesystem::path folder, uint64_t capacity);

    // Nothing when there is no entry for the key or its file is unreadable.
    std::optional<CachedURLResponse> read(const std::string& key);
    // Keeps the entry unless it is larger than a twentieth of the capacity; an older entry for
    // the key goes in any case.
    void write(const std::string& key, const CachedURLResponse& entry);
    void remove(const std::string& key);
    void removeAll();
    uint64_t usage();

private:
    void scanOnce();
    void removeFile(const std::string& name);

    std::filesystem::path m_folder;
    uint64_t m_capacity;
    bool m_scanned = false;
    LeastRecentlyUsed<std::monostate> m_files; // by file name; the cost is the file's size
};

} // namespace lumora::net
