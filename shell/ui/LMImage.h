#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"
#include "platform/ui/webimage/WebImageManager.h"

#include <memory>
#include <string>

// An image loaded from a URL for a view that draws it itself: the default image until the
// download delivers, then the downloaded one, and the target view asked to redraw.
// Main thread only. The download holds the image weakly: once it is gone, nothing is called.
class LMImage : public std::enable_shared_from_this<LMImage> {
public:
    using Completion = lumora::WebImageManager::Completion;

    // Loads `url` with `defaultImage` as placeholder for `target`.
    static std::shared_ptr<LMImage> create(const std::string& url, std::shared_ptr<lumora::UIImage> defaultImage,
                                           const std::shared_ptr<lumora::UIView>& target);
    LMImage() = default;
    ~LMImage() { cancelCurrentImageLoad(); }
    LMImage(const LMImage&) = delete;
    LMImage& operator=(const LMImage&) = delete;

    std::shared_ptr<lumora::UIImage> image() const { return m_image; }
    void setImage(std::shared_ptr<lumora::UIImage> image) { m_image = std::move(image); }
    std::shared_ptr<lumora::UIView> target() const { return m_target.lock(); }
    void setTarget(const std::shared_ptr<lumora::UIView>& target) { m_target = target; }
    lumora::CGRect lastDrawnRect() const { return m_rect; }

    // Cancels the load in flight, shows `placeholder` (null too), then loads `url` (nothing
    // for an empty one). When an image arrives it replaces the placeholder and the target is
    // asked to redraw; `completed` runs on success and on failure alike.
    void setImageWithURL(const std::string& url, std::shared_ptr<lumora::UIImage> placeholder = nullptr,
                         Completion completed = {});
    void cancelCurrentImageLoad();

    // Both remember `rect`; the second first replaces the image by its copy with rounded
    // corners (so a second call rounds the rounded copy).
    void drawInRect(const lumora::CGRect& rect);
    void drawInRect(const lumora::CGRect& rect, lumora::CGSize roundedSize, int radius);

private:
    std::shared_ptr<lumora::UIImage> m_image;
    std::weak_ptr<lumora::UIView> m_target;
    lumora::CGRect m_rect = lumora::CGRectZero;
    std::shared_ptr<lumora::WebImageOperation> m_load;
};
