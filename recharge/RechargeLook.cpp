/*
 * Builds the shared pieces of the recharge screens from bundle images and fixed colours. The
 * functions keep no state: they dress the views passed in or return new ones, and the caller adds
 * those to its page and fills in the values.
 */
#include "recharge/RechargeLook.h"

#include "platform/ui/UIImageView.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

namespace RechargeLook {

namespace {

// Leaves the text empty and the font at the label's default; accountHeader gives its two values
// different colours through this.
std::shared_ptr<UILabel> rechargeValueLabel(const CGRect& frame, UIColor colour)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setTextColor(colour);
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}

} // namespace

// The bar's first subview is expected to be its background image view. If it is something else, or
// the bar is empty, the bar stays plain black and the back button is still dressed.
void dressTitleBar(UIView& bar, UIButton& backBtn)
{
    bar.setBackgroundColor(UIColor::blackColor());
    if (auto background = bar.subviews().empty() ? nullptr : std::dynamic_pointer_cast<UIImageView>(bar.subviews().front()))
        if (auto image = BundleImage::named("topup_navtopbg"))
            background->setImage(image->resizableImageWithCapInsets(UIEdgeInsets{0, 3, 0, 3}));
    backBtn.setImage(BundleImage::named("topup_backbtnn"), UIControlStateNormal);
    backBtn.setImage(BundleImage::named("topup_backbtnp"), UIControlStateHighlighted);
}

std::shared_ptr<UIButton> submitButton(const CGRect& frame, const std::string& title)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setBackgroundImage(BundleImage::named("topup_alipay_sumitbtnn"), UIControlStateNormal);
    button->setBackgroundImage(BundleImage::named("topup_alipay_sumitbtnp"), UIControlStateHighlighted);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel().setFont(UIFont::systemFontOfSize(17));
    return button;
}

std::shared_ptr<UILabel> caption(const CGRect& frame, const std::string& text)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(UIColor::rgb255(126, 126, 126));
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}

// The rows start at 14 and 49 with the line between them at 41. Only the background and that line
// follow the width; the values end at 290 whatever it is. The returned labels are the same objects
// the view holds, so setting their text later updates the header on screen.
AccountHeader accountHeader(CGFloat width, CGFloat y)
{
    AccountHeader header;
    header.view = std::make_shared<UIView>(CGRectMake(0, y, width, 81));
    header.view->setBackgroundColor(UIColor::rgb255(246, 246, 246));
    header.view->addSubview(caption(CGRectMake(16, 14, 87, 21), "充值账号："));
    header.view->addSubview(caption(CGRectMake(16, 49, 87, 21), "星币余额："));
    header.userName = rechargeValueLabel(CGRectMake(101, 14, 189, 21), UIColor::rgb255(170, 207, 83));
    header.xxCount = rechargeValueLabel(CGRectMake(101, 49, 189, 21), UIColor::rgb255(255, 156, 0));
    header.view->addSubview(header.userName);
    header.view->addSubview(header.xxCount);
    auto separator = std::make_shared<UIImageView>(CGRectMake(0, 41, width, 1));
    separator->setImage(BundleImage::named("topup_alipay_line"));
    header.view->addSubview(separator);
    return header;
}

} // namespace RechargeLook
