/*
 * Shows one title, title colour, image and background per control state. The title, colour and
 * image setters store a value under a state mask and call stateDidChange, which looks up the
 * current state's values, copies them into the label and image view, and asks for layout and
 * redraw. layoutSubviews then places the two subviews side by side. The background has no view of
 * its own: drawRect paints it from the map, so it depends on the redraw request.
 */
#include "platform/ui/UIButton.h"

#include "platform/ui/UIGraphics.h"

#include <algorithm>

namespace lumora {

UIButton::UIButton(const CGRect& frame)
    : UIControl(frame), m_titleLabel(std::make_shared<UILabel>()), m_imageView(std::make_shared<UIImageView>())
{
    m_titleLabel->setFont(UIFont::systemFontOfSize(15));
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
    m_titleLabel->setLineBreakMode(NSLineBreakByTruncatingMiddle);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    // Fills the subviews before any setter has run. During construction this call reaches
    // UIButton's own version, even when a subclass overrides it.
    stateDidChange();
}

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType)
{
    return std::make_shared<UIButton>();
}

// Tries the exact mask, then selected alone, then normal, then the fallback. Highlighted with
// selected is 1 | 4 = 5, so the keys tried are 5, 4 and 0; disabled alone tries 2 and 0.
template <class V>
V UIButton::lookup(const std::map<unsigned, V>& values, unsigned state, V fallback)
{
    // A stored entry counts even when its value is null or empty, so setting a null image for
    // highlighted hides the normal image in that state.
    if (auto it = values.find(state); it != values.end())
        return it->second;
    // Highlighted and selected together fall back to selected first, as the phone shows them.
    if (state & UIControlStateSelected)
        if (auto it = values.find(UIControlStateSelected); it != values.end())
            return it->second;
    if (auto it = values.find(UIControlStateNormal); it != values.end())
        return it->second;
    return fallback;
}

std::string UIButton::titleForState(unsigned state) const
{
    return lookup<std::string>(m_titles, state, {});
}

UIColor UIButton::titleColorForState(unsigned state) const
{
    return lookup<UIColor>(m_titleColors, state, UIColor::whiteColor());
}

std::shared_ptr<UIImage> UIButton::imageForState(unsigned state) const
{
    // V is spelled out because nullptr would otherwise deduce a different type from the map's.
    return lookup<std::shared_ptr<UIImage>>(m_images, state, nullptr);
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(unsigned state) const
{
    return lookup<std::shared_ptr<UIImage>>(m_backgroundImages, state, nullptr);
}

void UIButton::setTitle(const std::string& title, unsigned state)
{
    m_titles[state] = title;
    stateDidChange();
}

void UIButton::setTitleColor(UIColor color, unsigned state)
{
    m_titleColors[state] = color;
    stateDidChange();
}

void UIButton::setImage(std::shared_ptr<UIImage> image, unsigned state)
{
    m_images[state] = std::move(image);
    stateDidChange();
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state)
{
    m_backgroundImages[state] = std::move(image);
    stateDidChange();
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets)
{
    m_imageEdgeInsets = insets;
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets)
{
    m_titleEdgeInsets = insets;
    setNeedsLayout();
}

void UIButton::stateDidChange()
{
    unsigned s = state();
    m_titleLabel->setText(titleForState(s));
    m_titleLabel->setTextColor(titleColorForState(s));
    m_imageView->setImage(imageForState(s));
    setNeedsLayout();
    setNeedsDisplay();
}

// An image larger than the button shrinks to fit, keeping its proportions.
CGSize UIButton::imageSize() const
{
    auto image = m_imageView->image();
    if (!image)
        return {};
    CGSize s = image->size();
    CGRect b = bounds();
    // The 1.0 stops small images from growing, and the width and height tests avoid dividing by
    // zero. A 100 by 50 image in a 50 by 50 button gives min(1, 0.5, 1) = 0.5, so 50 by 25.
    double fit = std::min({1.0, s.width > 0 ? b.width() / s.width : 1.0, s.height > 0 ? b.height() / s.height : 1.0});
    return {s.width * fit, s.height * fit};
}

CGSize UIButton::sizeThatFits(CGSize) const
{
    CGSize title = m_titleLabel->text().empty() ? CGSize{} : m_titleLabel->sizeThatFits({});
    auto image = m_imageView->image();
    // Uses the image's own size, not imageSize(), which depends on the present bounds and would
    // give nothing for a button that has no size yet.
    CGSize img = image ? image->size() : CGSize{};
    // The background sets the size only when title and image take up no width.
    if (auto bg = currentBackgroundImage(); bg && title.width + img.width == 0)
        return bg->size();
    return {title.width + img.width, std::max(title.height, img.height)};
}

void UIButton::layoutSubviews()
{
    CGRect b = bounds();
    CGSize img = imageSize();
    CGSize title = m_titleLabel->text().empty() ? CGSize{} : m_titleLabel->sizeThatFits({});
    // The image keeps its width and the title gives way: with a 100 wide button and a 30 wide
    // image, a 90 wide title is cut to 70. The max keeps the width from going negative.
    title.width = std::min(title.width, std::max(0.0, b.width() - img.width));
    const bool left = contentHorizontalAlignment() == UIControlContentHorizontalAlignmentLeft;
    // Image and title are centred as one block. In bounds from 0 to 100, an image of 30 and a
    // title of 40 start at 50 - 35 = 15, with the title at 45.
    CGFloat x = left ? b.minX() : b.midX() - (img.width + title.width) / 2;
    // Centred content moves by half the insets' difference; content against the left edge by
    // the whole left inset.
    auto shifted = [left](CGRect r, const UIEdgeInsets& i) {
        return r.offsetBy(left ? i.left : (i.left - i.right) / 2, (i.top - i.bottom) / 2);
    };
    m_imageView->setFrame(shifted(CGRectMake(x, b.midY() - img.height / 2, img.width, img.height), m_imageEdgeInsets));
    m_titleLabel->setFrame(
        shifted(CGRectMake(x + img.width, b.midY() - title.height / 2, title.width, title.height), m_titleEdgeInsets));
}

void UIButton::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (auto bg = currentBackgroundImage(); bg && cr)
        bg->draw(cr, bounds());
}

} // namespace lumora
