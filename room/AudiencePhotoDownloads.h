#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

namespace lumora {
class UIImage;
class WebImageOperation;
} // namespace lumora

// The photo downloads of one list through the shared image cache, so that the list cancels its
// own and leaves everybody else's running. Main thread only.
class AudiencePhotoDownloads {
public:
    using Arrived = std::function<void(std::shared_ptr<lumora::UIImage> image)>;

    AudiencePhotoDownloads() = default;
    AudiencePhotoDownloads(const AudiencePhotoDownloads&) = delete;
    AudiencePhotoDownloads& operator=(const AudiencePhotoDownloads&) = delete;
    ~AudiencePhotoDownloads() { cancelAll(); }

    // `arrived` runs with the image (at once for a cached one), never for a failure or after
    // cancelAll.
    void fetch(const std::string& url, Arrived arrived);
    void cancelAll();
    size_t running() const { return m_running.size(); }

private:
    std::unordered_set<std::shared_ptr<lumora::WebImageOperation>> m_running;
};
