/*
 * Draws one image, picked afresh by shownImage() at each draw: the current animation frame while
 * an animation runs, else the highlighted image if wanted and present, else the plain one.
 * Animation keeps no frame counter, only a start time that is compared with the clock.
 */
#include "platform/ui/UIImageView.h"

#include "platform/ui/UIGraphics.h"

#include <algorithm>

namespace lumora {

UIImageView::UIImageView(const CGRect& frame) : UIView(frame)
{
    setUserInteractionEnabled(false);
}

// The frame is taken from the image before the body moves it into the member.
UIImageView::UIImageView(std::shared_ptr<UIImage> image)
    : UIImageView(image ? CGRect{{}, image->size()} : CGRectZero)
{
    m_image = std::move(image);
}

void UIImageView::setImage(std::shared_ptr<UIImage> image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

void UIImageView::setHighlightedImage(std::shared_ptr<UIImage> image)
{
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void UIImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UIImageView::setContentMode(UIViewContentMode mode)
{
    m_contentMode = mode;
    setNeedsDisplay();
}

void UIImageView::setAnimationImages(std::vector<std::shared_ptr<UIImage>> images)
{
    m_animationImages = std::move(images);
    // A running animation needs at least one image, since shownImage() divides by their number.
    if (m_animationImages.empty())
        m_animating = false;
}

double UIImageView::animationDuration() const
{
    // Without a duration above 0 each image gets 1/30 s: 15 images last 0.5 s.
    return m_animationDuration > 0 ? m_animationDuration : m_animationImages.size() / 30.0;
}

void UIImageView::startAnimating()
{
    if (m_animationImages.empty())
        return;
    m_animating = true;
    m_animationStart = Clock::now();
    setNeedsDisplay();
}

void UIImageView::stopAnimating()
{
    m_animating = false;
    setNeedsDisplay();
}

bool UIImageView::isAnimating() const
{
    // A repeat count of 0 or less runs until stopped. Otherwise time alone ends it, and
    // m_animating stays set: 0.5 s repeated twice is over after 1 s.
    if (!m_animating || m_animationRepeatCount <= 0)
        return m_animating;
    double elapsed = std::chrono::duration<double>(Clock::now() - m_animationStart).count();
    return elapsed < animationDuration() * m_animationRepeatCount;
}

std::shared_ptr<UIImage> UIImageView::shownImage() const
{
    if (isAnimating()) {
        double elapsed = std::chrono::duration<double>(Clock::now() - m_animationStart).count();
        double each = animationDuration() / m_animationImages.size();
        // The small addition keeps rounding from showing the previous frame at a boundary. With 4
        // images over 0.4 s, 0.5 s gives frame 5, which wraps to image 1.
        auto frame = each > 0 ? static_cast<size_t>(elapsed / each + 1e-9) : 0;
        return m_animationImages[frame % m_animationImages.size()];
    }
    return m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
}

CGSize UIImageView::sizeThatFits(CGSize) const
{
    auto image = shownImage();
    return image ? image->size() : CGSize{};
}

CGRect UIImageView::imageRect(CGSize imageSize, const CGRect& bounds, UIViewContentMode mode)
{
    if (mode == UIViewContentModeScaleToFill || imageSize.width <= 0 || imageSize.height <= 0)
        return bounds;
    // An image of 100 x 50 in bounds of 200 x 200 has ratios 2 and 4: fit draws 200 x 100, fill
    // draws 400 x 200 and overhangs both sides, centre keeps 100 x 50.
    double sx = bounds.width() / imageSize.width, sy = bounds.height() / imageSize.height;
    double s = mode == UIViewContentModeScaleAspectFit ? std::min(sx, sy)
             : mode == UIViewContentModeScaleAspectFill ? std::max(sx, sy)
                                                        : 1.0;
    CGSize size{imageSize.width * s, imageSize.height * s};
    return {{bounds.midX() - size.width / 2, bounds.midY() - size.height / 2}, size};
}

void UIImageView::drawRect(const CGRect&)
{
    auto image = shownImage();
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!image || !cr)
        return;
    image->draw(cr, imageRect(image->size(), bounds(), m_contentMode));
}

} // namespace lumora
