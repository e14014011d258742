/*
 * Answers a lookup from memory first and then from disk, under one key made from the request, and
 * copies a disk hit into memory so that the next lookup can be answered there. A store passes the
 * policy check once and is then offered to both places; a removal goes to both. One mutex per
 * cache covers both places, so that they change together, while a separate process-wide mutex
 * guards only which cache is the shared one.
 */
#include "platform/net/URLCache.h"

#include "platform/foundation/AppFolders.h"
#include "platform/net/CacheDiskStore.h"
#include "platform/net/HttpCachePolicy.h"
#include "platform/net/LeastRecentlyUsed.h"

namespace lumora {

namespace {

std::mutex g_sharedMutex;

std::shared_ptr<URLCache> keepsNothing() { return std::make_shared<URLCache>(0, 0, ""); }

// Hands out a reference to the slot itself, so a caller must hold g_sharedMutex for as long as it
// reads or assigns through it.
std::shared_ptr<URLCache>& sharedSlot()
{
    static std::shared_ptr<URLCache> cache = keepsNothing();
    return cache;
}

std::filesystem::path resolvedDiskPath(const std::string& diskPath)
{
    std::filesystem::path path(diskPath);
    return path.is_absolute() ? path : AppFolders::caches() / path;
}

// Counts text bytes only, without container overhead: a 10-byte key, a 500-byte body and one
// header of 4 + 6 bytes cost 520.
uint64_t memoryCost(const std::string& key, const CachedURLResponse& entry)
{
    uint64_t cost = key.size() + entry.response.body.size();
    for (const auto& [name, value] : entry.response.headers)
        cost += name.size() + value.size();
    return cost;
}

} // namespace

URLCache::URLCache(uint64_t memoryCapacity, uint64_t diskCapacity, const std::string& diskPath)
    : m_memoryCapacity(memoryCapacity)
    , m_diskCapacity(diskCapacity)
    , m_diskPath(diskCapacity > 0 ? resolvedDiskPath(diskPath) : std::filesystem::path(diskPath))
    , m_memory(std::make_unique<net::LeastRecentlyUsed<CachedURLResponse>>())
{
    if (m_diskCapacity > 0)
        m_disk = std::make_unique<net::CacheDiskStore>(m_diskPath, m_diskCapacity);
}

URLCache::~URLCache() = default;

std::shared_ptr<URLCache> URLCache::shared()
{
    std::lock_guard lock(g_sharedMutex);
    return sharedSlot();
}

void URLCache::setShared(std::shared_ptr<URLCache> cache)
{
    std::lock_guard lock(g_sharedMutex);
    sharedSlot() = cache ? std::move(cache) : keepsNothing();
}

std::optional<CachedURLResponse> URLCache::cachedResponse(const HttpRequest& request)
{
    const std::string key = net::cacheKeyOf(request);
    std::lock_guard lock(m_mutex);
    // The pointer leads into the memory store, so the entry is copied out while the lock still
    // keeps other threads from changing it.
    if (const CachedURLResponse* kept = m_memory->use(key))
        return *kept;
    if (!m_disk)
        return std::nullopt;
    auto fromDisk = m_disk->read(key);
    if (fromDisk)
        keepInMemory(key, *fromDisk);
    return fromDisk;
}

void URLCache::storeCachedResponse(const CachedURLResponse& cachedResponse, const HttpRequest& request)
{
    if (!net::mayStore(request, cachedResponse))
        return;
    const std::string key = net::cacheKeyOf(request);
    std::lock_guard lock(m_mutex);
    keepInMemory(key, cachedResponse);
    if (m_disk)
        m_disk->write(key, cachedResponse);
}

void URLCache::removeCachedResponse(const HttpRequest& request)
{
    const std::string key = net::cacheKeyOf(request);
    std::lock_guard lock(m_mutex);
    m_memory->take(key);
    if (m_disk)
        m_disk->remove(key);
}

void URLCache::removeAllCachedResponses()
{
    std::lock_guard lock(m_mutex);
    m_memory->shrinkTo(0);
    if (m_disk)
        m_disk->removeAll();
}

uint64_t URLCache::currentMemoryUsage()
{
    std::lock_guard lock(m_mutex);
    return m_memory->totalCost();
}

uint64_t URLCache::currentDiskUsage()
{
    std::lock_guard lock(m_mutex);
    return m_disk ? m_disk->usage() : 0;
}

// An older entry for the key goes even when the new one is too large to keep here.
void URLCache::keepInMemory(const std::string& key, const CachedURLResponse& entry)
{
    m_memory->take(key);
    const uint64_t cost = memoryCost(key, entry);
    // Multiplying avoids the rounding of a division: with a capacity of 1000, a cost of 50 is kept
    // (1000 > 1000 is false) and 51 is not.
    if (cost * 20 > m_memoryCapacity)
        return;
    m_memory->put(key, cost, entry);
    m_memory->shrinkTo(m_memoryCapacity);
}

} // namespace lumora
