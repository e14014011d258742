#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

namespace lumora {

enum UIViewContentMode {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit,
    UIViewContentModeScaleAspectFill,
    UIViewContentModeCenter = 4,
};

// Shows an image (or its highlighted one) in its bounds; a null image shows nothing.
class UIImageView : public UIView {
public:
    UIImageView() : UIImageView(CGRectZero) {}
    explicit UIImageView(const CGRect& frame);
    explicit UIImageView(std::shared_ptr<UIImage> image);

    std::shared_ptr<UIImage> image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage> image);
    std::shared_ptr<UIImage> highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<UIImage> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    UIViewContentMode contentMode() const { return m_contentMode; }
    void setContentMode(UIViewContentMode mode);

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(const CGRect& rect) override;
    // Where the image is drawn for a given bounds, after the content mode.
    static CGRect imageRect(CGSize imageSize, const CGRect& bounds, UIViewContentMode mode);

private:
    std::shared_ptr<UIImage> shownImage() const;

    std::shared_ptr<UIImage> m_image;
    std::shared_ptr<UIImage> m_highlightedImage;
    bool m_highlighted = false;
    UIViewContentMode m_contentMode = UIViewContentModeScaleToFill;
};

} // namespace lumora
