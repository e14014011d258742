/*
 * Lays a clipped picture, a highlight line and a transparent overlay over one another, in that
 * order from back to front.
 */
#include "shell/ui/CustomCoverView.h"

using namespace lumora;

CustomCoverView::CustomCoverView(const CGRect& frame, CGFloat offset) : UIControl(frame)
{
    setClipsToBounds(true);
    m_picture = std::make_shared<UIImageView>();
    addSubview(m_picture);

    highlight = std::make_shared<UIView>(CGRectMake(0, 0, frame.size.width, 1));
    highlight->setBackgroundColor(UIColor::colorWithWhite(1, 0.3));
    addSubview(highlight);

    cover = std::make_shared<UIView>(CGRectMake(0, 0, frame.size.width, frame.size.height - offset));
    cover->setBackgroundColor(UIColor::clearColor());
    cover->setAlpha(0);
    addSubview(cover);
}

void CustomCoverView::setIsTopView(bool isTop)
{
    CGRect f = highlight->frame();
    // In a view 200 points high the one-point line goes to y 199 or to 0.
    f.origin.y = isTop ? frame().size.height - 1 : 0;
    highlight->setFrame(f);
}

void CustomCoverView::setPicture(std::shared_ptr<UIImage> picture, CGPoint origin)
{
    // The size is read before the pointer is moved away; no picture gives an empty frame.
    const CGSize size = picture ? picture->size() : CGSize{};
    m_picture->setImage(std::move(picture));
    m_picture->setFrame(CGRectMake(origin.x, origin.y, size.width, size.height));
}
