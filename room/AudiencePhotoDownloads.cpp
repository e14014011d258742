/*
 * Starts image downloads and keeps the handle of each one still running, so that cancelAll can
 * stop them together. A finished download removes its own handle before the image is passed on.
 */
#include "room/AudiencePhotoDownloads.h"

#include "platform/ui/webimage/WebImageManager.h"

using namespace lumora;

void AudiencePhotoDownloads::fetch(const std::string& url, Arrived arrived)
{
    // The operation is known only once download() returns; a cached image completes before.
    auto operation = std::make_shared<std::shared_ptr<WebImageOperation>>();
    *operation = WebImageManager::shared().download(
        url, [this, operation, arrived = std::move(arrived)](std::shared_ptr<UIImage> image, const auto&, ImageCacheType) {
            if (*operation)
                m_running.erase(*operation);
            if (image)
                arrived(std::move(image));
        });
    if (*operation)
        m_running.insert(*operation);
}

void AudiencePhotoDownloads::cancelAll()
{
    // The set is emptied before the loop, so a completion that runs inside cancel() can't erase
    // from the set being walked.
    for (const auto& operation : std::exchange(m_running, {}))
        operation->cancel();
}
