/*
 * Holds what its target view paints: a placeholder first, then the download, whose arrival asks
 * the target to redraw. A new load cancels the one before it.
 */
#include "shell/ui/LMImage.h"

#include "shell/ui/RoundRectImage.h"

using namespace lumora;

std::shared_ptr<LMImage> LMImage::create(const std::string& url, std::shared_ptr<UIImage> defaultImage,
                                         const std::shared_ptr<UIView>& target)
{
    auto holder = std::make_shared<LMImage>();
    // The target is set before the load starts, so that an image arriving early finds a view to
    // redraw.
    holder->setTarget(target);
    holder->setImageWithURL(url, std::move(defaultImage));
    return holder;
}

void LMImage::setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder, Completion completed)
{
    cancelCurrentImageLoad();
    m_image = std::move(placeholder);
    // The placeholder stays, and `completed` is not called.
    if (url.empty())
        return;
    // Empty unless a shared_ptr owns this object; the answer would then be ignored.
    std::weak_ptr<LMImage> weakSelf = weak_from_this();
    m_load = WebImageManager::shared().download(
        url, [weakSelf, completed = std::move(completed)](std::shared_ptr<UIImage> image,
                                                          const std::optional<Error>& error, ImageCacheType cacheType) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            // Cleared before `completed` runs, so that a new load started there is not wiped out
            // afterwards.
            self->m_load.reset();
            if (image) {
                self->m_image = image;
                // Drawn rectangles are never null here, so an image that arrives always asks
                // for a redraw, even before the first drawing.
                if (auto target = self->m_target.lock())
                    target->setNeedsDisplay();
            }
            if (completed)
                completed(image, error, cacheType);
        });
}

void LMImage::cancelCurrentImageLoad()
{
    // Moving empties m_load before cancel() runs, so a nested call finds nothing to cancel.
    if (auto load = std::move(m_load))
        load->cancel();
}

void LMImage::drawInRect(const CGRect& rect)
{
    m_rect = rect;
    if (m_image)
        m_image->drawInRect(rect);
}

void LMImage::drawInRect(const CGRect& rect, CGSize roundedSize, int radius)
{
    m_rect = rect;
    if (!m_image)
        return;
    // The rounded copy is kept; if none could be made, the image is lost and nothing is drawn.
    m_image = RoundRectImage::createRoundedRectImage(m_image, roundedSize, radius);
    if (m_image)
        m_image->drawInRect(rect);
}
