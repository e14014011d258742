/*
 * Builds a menu card in one of two forms, chosen by the constructor, and places its parts from the
 * card's bounds. The presence of a title label tells layoutSubviews which form it has, so the
 * label must exist before the first layout. Both constructors lay out at once, and a later call
 * recomputes the frames from the current size.
 */
#include "platform/ui/StackMenuItemView.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <algorithm>

namespace lumora {

namespace {
constexpr CGFloat kMargin = 5;
constexpr UIColor kHighlightColor = UIColor::colorWithWhite(1, 0.3);
}

StackMenuItemView::StackMenuItemView(const CGRect& frame, const std::string& title, std::shared_ptr<UIImage> image,
                                     NSTextAlignment alignment)
    : UIView(frame)
{
    m_leftImageView = addImageView(std::move(image));
    m_titleLabel = std::make_shared<UILabel>();
    m_titleLabel->setText(title);
    m_titleLabel->setTextAlignment(alignment);
    m_titleLabel->setTextColor(UIColor::whiteColor());
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(16));
    addSubview(m_titleLabel);
    // During construction this call reaches this class's own version, so a subclass's override
    // does not run here.
    layoutSubviews();
}

StackMenuItemView::StackMenuItemView(const CGRect& frame, std::shared_ptr<UIImage> leftImage,
                                     std::shared_ptr<UIImage> rightImage)
    : UIView(frame)
{
    m_leftImageView = addImageView(std::move(leftImage));
    m_rightImageView = addImageView(std::move(rightImage));
    layoutSubviews();
}

std::shared_ptr<UIImageView> StackMenuItemView::addImageView(std::shared_ptr<UIImage> image)
{
    auto view = std::make_shared<UIImageView>(std::move(image));
    view->setContentMode(UIViewContentModeScaleAspectFit);
    addSubview(view);
    return view;
}

void StackMenuItemView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setBackgroundColor(highlighted ? kHighlightColor : UIColor::clearColor());
}

void StackMenuItemView::layoutSubviews()
{
    if (m_titleLabel)
        layoutTitleForm();
    else
        layoutTwoImageForm();
}

void StackMenuItemView::layoutTitleForm()
{
    const CGSize size = bounds().size;
    // The image is a square as high as the card less two margins. A 200 by 44 card gives a side of
    // 34 and a label width of 151: left-aligned, the image is at 5 and the label at 44;
    // right-aligned, the image is at 161 and the label at 5.
    const CGFloat side = std::max<CGFloat>(size.height - 2 * kMargin, 0);
    const CGFloat labelWidth = std::max<CGFloat>(size.width - side - 3 * kMargin, 0);
    const bool right = m_titleLabel->textAlignment() == NSTextAlignmentRight;
    const CGFloat imageX = right ? size.width - kMargin - side : kMargin;
    const CGFloat labelX = right ? kMargin : 2 * kMargin + side;
    m_leftImageView->setFrame(CGRectMake(imageX, kMargin, side, side));
    m_titleLabel->setFrame(CGRectMake(labelX, 0, labelWidth, size.height));
}

void StackMenuItemView::layoutTwoImageForm()
{
    const CGSize size = bounds().size;
    // An absent image counts as zero-sized, yet its margin stays: without a right image, the left
    // one ends 10 points from the card's right edge.
    auto halfSize = [](const UIImageView& view) {
        auto image = view.image();
        return image ? CGSizeMake(image->size().width / 2, image->size().height / 2) : CGSizeMake(0, 0);
    };
    const CGSize rightSize = halfSize(*m_rightImageView);
    const CGSize leftSize = halfSize(*m_leftImageView);
    const CGFloat rightX = size.width - kMargin - rightSize.width;
    m_rightImageView->setFrame(CGRectMake(rightX, (size.height - rightSize.height) / 2, rightSize.width, rightSize.height));
    m_leftImageView->setFrame(CGRectMake(rightX - kMargin - leftSize.width, (size.height - leftSize.height) / 2,
                                         leftSize.width, leftSize.height));
}

} // namespace lumora
