/*
 * Builds the small views of the seat overlays, each configured, added to its parent and then
 * returned. The parent keeps the view, so a caller may drop the result or go on to set a tag or
 * text on it. Views added later lie above earlier ones, so the order of calls decides what covers
 * what.
 */
#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <memory>
#include <string>

// The views the seat overlays are made of: bundle pictures, clear labels in the system font and
// buttons with a normal and a highlighted picture.
namespace rush_seat_look {

inline std::shared_ptr<lumora::UIImageView> picture(lumora::UIView& parent, const lumora::CGRect& frame,
                                                    const std::string& name)
{
    auto view = std::make_shared<lumora::UIImageView>(frame);
    view->setImage(lumora::UIImage::imageNamed(name));
    parent.addSubview(view);
    return view;
}

inline std::shared_ptr<lumora::UILabel> label(lumora::UIView& parent, const lumora::CGRect& frame, double fontSize,
                                              lumora::NSTextAlignment alignment,
                                              lumora::UIColor colour = lumora::UIColor::whiteColor())
{
    auto view = std::make_shared<lumora::UILabel>(frame);
    view->setFont(lumora::UIFont::systemFontOfSize(fontSize));
    view->setTextAlignment(alignment);
    view->setTextColor(colour);
    // Clear, so that the picture behind the text shows through.
    view->setBackgroundColor(lumora::UIColor::clearColor());
    parent.addSubview(view);
    return view;
}

// `T` is deduced from the target, but a caller that wants another `Button` class has to spell out
// both, as in `button<RushSeatOverlay, SendButton>`.
template <class T, class Button = lumora::UIButton>
std::shared_ptr<Button> button(lumora::UIView& parent, const lumora::CGRect& frame, const std::string& normal,
                               const std::string& highlighted, const std::shared_ptr<T>& target,
                               void (T::*action)(lumora::UIButton*))
{
    auto view = std::make_shared<Button>();
    view->setFrame(frame);
    // A state with an empty name is given no picture of its own.
    if (!normal.empty())
        view->setImage(lumora::UIImage::imageNamed(normal), lumora::UIControlStateNormal);
    if (!highlighted.empty())
        view->setImage(lumora::UIImage::imageNamed(highlighted), lumora::UIControlStateHighlighted);
    view->addTarget(target, action, lumora::UIControlEventTouchUpInside);
    parent.addSubview(view);
    return view;
}

} // namespace rush_seat_look
