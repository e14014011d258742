/*
 * Builds the underlined label that invites a gift, and closes the screen that shows it.
 */
#include "shell/ui/GiftInvitation.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIFont.h"

using namespace lumora;

std::shared_ptr<UILabel> makeGiftInvitation(const CGRect& frame, const std::string& text)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setBackgroundColor(UIColor::clearColor());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleTopMargin |
                               UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    label->setTextColor(UIColor::rgb255(117, 117, 117));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(UIFont::systemFontOfSize(18));
    label->setUnderlined(true);
    // As in UIKit, a label ignores touches by default; the screen's tap needs this.
    label->setUserInteractionEnabled(true);
    return label;
}

void dismissToGiftShop(UIViewController& screen)
{
    // Posting from the completion keeps the order: first the screen goes, then the shop is asked
    // for. The block captures nothing of the screen.
    screen.dismissViewControllerAnimated(true, [] {
        NotificationCenter::defaultCenter().postNotificationName(GiftShopShouldShowNotification);
    });
}
