#include "platform/ui/webimage/WebImageManager.h"

#include <algorithm>

namespace lumora {

void WebImageOperation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    WebImageManager::shared().forget(this);
}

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

std::shared_ptr<WebImageOperation> WebImageManager::download(const std::string& url, Completion completed)
{
    if (auto image = imageFromMemoryCache(url)) {
        if (completed)
            completed(image, std::nullopt, ImageCacheType::Memory);
        return nullptr;
    }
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
        if (image)
            m_memory[url] = image;
        else
            error = Error{kWebImageErrorDomain, WebImageErrorUndecodable,
                          {{"description", "the downloaded bytes are not an image"}}};
    }
    if (completed)
        completed(image, error, ImageCacheType::None);
}

void WebImageManager::forget(WebImageOperation* operation)
{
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
