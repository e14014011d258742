/*
 * Makes ready-styled labels, filled areas and buttons, so that screens using them need not repeat
 * colours, fonts and pictures. Each call returns a new view that the caller places and adds;
 * nothing is kept here.
 */
#include "room/votes/VoteLook.h"

#include "shell/ui/Addition.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

namespace VoteLook {

std::shared_ptr<UILabel> labelWithFrame(const CGRect& frame, CGFloat fontSize, const std::string& hexColour,
                                        NSTextAlignment alignment)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(Addition::colorWithHexString(hexColour));
    label->setTextAlignment(alignment);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    return label;
}

std::shared_ptr<UIView> filledView(const CGRect& frame, const std::string& hexColour)
{
    auto view = std::make_shared<UIView>(frame);
    view->setBackgroundColor(Addition::colorWithHexString(hexColour));
    return view;
}

std::shared_ptr<UIImage> stretchable(const std::string& name)
{
    // The caps keep the left and top 3 points unstretched, so one small picture serves frames of
    // many sizes. When the bundle gives no picture, null is returned.
    auto image = BundleImage::named(name);
    return image ? image->stretchableImageWithLeftCapWidth(3, 3) : nullptr;
}

std::shared_ptr<UIButton> submitButton(const CGRect& frame, const std::string& title)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    // Both states use the same caps, so the button's edges keep their shape while it is pressed.
    button->setBackgroundImage(stretchable("btn_vote_submit_normal"), UIControlStateNormal);
    button->setBackgroundImage(stretchable("btn_vote_submit_press"), UIControlStateHighlighted);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel().setFont(UIFont::systemFontOfSize(15));
    return button;
}

} // namespace VoteLook
