#include "platform/ui/webimage/UIImageViewWebCache.h"

#include <unordered_map>

namespace lumora::UIImageViewWebCache {

namespace {

// The load in flight per view. An entry outlives its view only until its load ends; a new
// view at the same address cancelling it is harmless, as the old view is gone.
std::unordered_map<const UIImageView*, std::shared_ptr<WebImageOperation>>& currentLoads()
{
    static std::unordered_map<const UIImageView*, std::shared_ptr<WebImageOperation>> loads;
    return loads;
}

} // namespace

void cancelCurrentImageLoad(UIImageView& view)
{
    auto& loads = currentLoads();
    auto it = loads.find(&view);
    if (it == loads.end())
        return;
    auto operation = std::move(it->second);
    loads.erase(it);
    operation->cancel();
}

void setImageWithURL(UIImageView& view, const std::string& url, std::shared_ptr<UIImage> placeholder,
                     WebImageManager::Completion completed)
{
    cancelCurrentImageLoad(view);
    // Loads cancelled by cancelAll() are never completed, so their entries go here.
    std::erase_if(currentLoads(), [](const auto& entry) { return entry.second->isCancelled(); });
    view.setImage(std::move(placeholder));
    if (url.empty()) {
        if (completed)
            completed(nullptr, Error{kURLErrorDomain, URLErrorBadURL, {{"description", "no URL"}}},
                      ImageCacheType::None);
        return;
    }
    std::weak_ptr<UIView> weakView = view.weak_from_this();
    if (weakView.expired())
        return;
    const UIImageView* key = &view;
    auto operation = WebImageManager::shared().download(
        url, [weakView, key, completed = std::move(completed)](std::shared_ptr<UIImage> image,
                                                               const std::optional<Error>& error,
                                                               ImageCacheType cacheType) {
            // Only the view's current load completes: an older one was cancelled.
            currentLoads().erase(key);
            auto strongView = weakView.lock();
            if (!strongView)
                return;
            auto* imageView = static_cast<UIImageView*>(strongView.get());
            if (image)
                imageView->setImage(image);
            if (completed)
                completed(image, error, cacheType);
        });
    if (operation)
        currentLoads()[key] = std::move(operation);
}

} // namespace lumora::UIImageViewWebCache
