/*
 * Answers image requests from memory first, then from a file in the caches folder, and from the
 * network last. A hit runs the completion on the spot; a miss starts a request whose result comes
 * back through finish(), which fills both caches. An operation sits in m_running from the start of
 * its request until finish() or forget() takes it out. Cancelling goes from the operation to the
 * manager, which stops the request.
 */
#include "platform/ui/webimage/WebImageManager.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"

#include <algorithm>
#include <cstdio>

namespace lumora {

void WebImageOperation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    // Comes last because it drops the manager's reference, which may free this object.
    WebImageManager::shared().forget(this);
}

namespace {

// The file of a URL's bytes: a stable hash of the URL (FNV-1a), as the URL itself may hold
// any character.
std::filesystem::path diskPath(const std::string& url)
{
    uint64_t hash = 14695981039346656037ull;
    // The unsigned char matters: a signed one would extend bytes above 127 and change the hash.
    // The product wraps modulo 2^64, and "a" gives af63dc4c8601ec8c. A different hash would orphan
    // the files already stored.
    for (unsigned char c : url)
        hash = (hash ^ c) * 1099511628211ull;
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return AppFolders::caches() / "WebImages" / name;
}

} // namespace

WebImageManager& WebImageManager::shared()
{
    static WebImageManager manager;
    return manager;
}

// Only absolute URLs are asked for, so the client's web root is never used.
WebImageManager::WebImageManager()
    : m_client("")
{
}

std::shared_ptr<UIImage> WebImageManager::imageFromMemoryCache(const std::string& url) const
{
    auto it = m_memory.find(url);
    return it == m_memory.end() ? nullptr : it->second;
}

std::shared_ptr<UIImage> WebImageManager::imageFromDisk(const std::string& url)
{
    auto bytes = readWholeFile(diskPath(url));
    // A missing or undecodable file counts as a miss, so download() goes on to fetch the URL
    // again.
    auto image = bytes ? UIImage::imageWithData(*bytes) : nullptr;
    if (image)
        m_memory[url] = image;
    return image;
}

std::shared_ptr<WebImageOperation> WebImageManager::download(const std::string& url, Completion completed)
{
    if (auto image = imageFromMemoryCache(url)) {
        if (completed)
            completed(image, std::nullopt, ImageCacheType::Memory);
        return nullptr;
    }
    if (auto image = imageFromDisk(url)) {
        if (completed)
            completed(image, std::nullopt, ImageCacheType::Disk);
        return nullptr;
    }
    // Two calls for one URL before the first finishes make two requests; nothing joins them.
    auto operation = std::make_shared<WebImageOperation>();
    m_running.insert(operation);
    HttpRequest request;
    request.url = url;
    m_client.enqueue(operation.get(), std::move(request),
                     [this, operation, url, completed = std::move(completed)](const HttpResult& result) {
                         finish(operation, url, result, completed);
                     });
    return operation;
}

void WebImageManager::finish(const std::shared_ptr<WebImageOperation>& operation, const std::string& url,
                             const HttpResult& result, const Completion& completed)
{
    m_running.erase(operation);
    if (operation->isCancelled())
        return;
    std::shared_ptr<UIImage> image;
    std::optional<Error> error = result.error;
    if (!error) {
        image = UIImage::imageWithData(result.response.body);
        if (image) {
            m_memory[url] = image;
            writeCacheFileAtomically(diskPath(url), result.response.body);
        } else
            error = Error{kWebImageErrorDomain, WebImageErrorUndecodable,
                          {{"description", "the downloaded bytes are not an image"}}};
    }
    // Runs last, so a completion that asks for the same URL again finds its image in memory.
    if (completed)
        completed(image, error, ImageCacheType::None);
}

void WebImageManager::forget(WebImageOperation* operation)
{
    // The client knows the request by the operation's address, so it is told before the set lets
    // go of the object.
    m_client.cancel(operation);
    std::erase_if(m_running, [&](const auto& running) { return running.get() == operation; });
}

void WebImageManager::cancelAll()
{
    // Cancelling edits the set, so walk a copy.
    auto running = m_running;
    for (const auto& operation : running)
        operation->cancel();
}

} // namespace lumora
