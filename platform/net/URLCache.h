#pragma once
#include "platform/net/HttpClient.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lumora {

namespace net {
class CacheDiskStore;
template <typename Value>
class LeastRecentlyUsed;
} // namespace net

// A response kept for later, with the wall-clock time it arrived (for its age).
struct CachedURLResponse {
    HttpResponse response;
    std::chrono::system_clock::time_point receivedAt;
};

// The responses kept for the HTTP client: in memory and in files under the disk path, each
// within its capacity, the least recently used going first. Only what HTTP allows is kept (a
// GET answered with 200 that nobody marked no-store); a response larger than a twentieth of a
// capacity is not kept there. Disk entries outlive the process. Safe from any thread.
class URLCache {
public:
    // A relative `diskPath` lies under the application's Caches folder. A capacity of 0 keeps
    // nothing in that place.
    URLCache(uint64_t memoryCapacity, uint64_t diskCapacity, const std::string& diskPath);
    ~URLCache();
    URLCache(const URLCache&) = delete;
    URLCache& operator=(const URLCache&) = delete;

    // The cache the HTTP client uses. Until the application installs one it keeps nothing.
    static std::shared_ptr<URLCache> shared();
    // A null cache stands for one that keeps nothing.
    static void setShared(std::shared_ptr<URLCache> cache);

    // What is kept for the request's URL, fresh or not; the caller judges its freshness.
    std::optional<CachedURLResponse> cachedResponse(const HttpRequest& request);
    void storeCachedResponse(const CachedURLResponse& cachedResponse, const HttpRequest& request);
    void removeCachedResponse(const HttpRequest& request);
    void removeAllCachedResponses();

    uint64_t memoryCapacity() const { return m_memoryCapacity; }
    uint64_t diskCapacity() const { return m_diskCapacity; }
    const std::filesystem::path& diskPath() const { return m_diskPath; }
    uint64_t currentMemoryUsage();
    uint64_t currentDiskUsage();

private:
    void keepInMemory(const std::string& key, const CachedURLResponse& entry);

    const uint64_t m_memoryCapacity;
    const uint64_t m_diskCapacity;
    const std::filesystem::path m_diskPath;
    std::mutex m_mutex;
    std::unique_ptr<net::LeastRecentlyUsed<CachedURLResponse>> m_memory;
    std::unique_ptr<net::CacheDiskStore> m_disk; // null without disk capacity
};

} // namespace lumora
