#pragma once
#include "platform/foundation/Error.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/UIImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace lumora {

enum class ImageCacheType { None, Disk, Memory };

// One download in flight; cancelling it means its completion never runs.
class WebImageOperation {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

private:
    friend class WebImageManager;
    bool m_cancelled = false;
};

// Error domain of downloads that arrived but are not an image.
inline constexpr const char* kWebImageErrorDomain = "lumora.webimage";
enum WebImageErrorCode : long { WebImageErrorUndecodable = 1 };

// Downloads images by URL and keeps them, keyed by URL text: decoded in memory, and their bytes
// in the caches folder, so that they outlive the memory and the process.
// Main thread only; completions run on the main loop.
class WebImageManager {
public:
    // `image` is null exactly when `error` is set.
    using Completion = std::function<void(std::shared_ptr<UIImage> image, const std::optional<Error>& error,
                                          ImageCacheType cacheType)>;

    static WebImageManager& shared();

    // A memory or disk hit completes before this returns (and answers null); otherwise the
    // download starts and its operation is answered. An HTTP error or bytes that do not decode complete
    // with an error.
    std::shared_ptr<WebImageOperation> download(const std::string& url, Completion completed);
    std::shared_ptr<UIImage> imageFromMemoryCache(const std::string& url) const;

    // Cancels every download in flight.
    void cancelAll();
    // Empties the memory; the disk keeps its images.
    void clearMemory() { m_memory.clear(); }

private:
    WebImageManager();
    friend class WebImageOperation;
    void forget(WebImageOperation* operation);
    std::shared_ptr<UIImage> imageFromDisk(const std::string& url);
    void finish(const std::shared_ptr<WebImageOperation>& operation, const std::string& url,
                const HttpResult& result, const Completion& completed);

    HttpClient m_client;
    std::unordered_map<std::string, std::shared_ptr<UIImage>> m_memory;
    std::unordered_set<std::shared_ptr<WebImageOperation>> m_running;
};

} // namespace lumora
