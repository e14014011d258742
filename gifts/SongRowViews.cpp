/*
 * Each helper sets its view up in full before adding it to the parent, so callers pass only a
 * frame and the few values that differ. The returned pointer lets them adjust the view afterwards.
 */
#include "gifts/SongRowViews.h"

#include "platform/ui/UIFont.h"

using namespace lumora;

namespace SongRowViews {

std::shared_ptr<UILabel> label(UIView& parent, const CGRect& frame, UIColor colour, CGFloat fontSize)
{
    auto view = std::make_shared<UILabel>(frame);
    view->setFont(UIFont::systemFontOfSize(fontSize));
    view->setTextColor(colour);
    view->setBackgroundColor(UIColor::clearColor());
    view->setTextAlignment(NSTextAlignmentLeft);
    parent.addSubview(view);
    return view;
}

std::shared_ptr<UIImageView> image(UIView& parent, const CGRect& frame, const std::string& named)
{
    auto view = std::make_shared<UIImageView>(frame);
    view->setImage(UIImage::imageNamed(named));
    parent.addSubview(view);
    return view;
}

} // namespace SongRowViews
