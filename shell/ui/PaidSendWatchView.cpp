/*
 * Looks the watch box up among the parent's direct subviews instead of storing it, so showing
 * reuses a box that is already there and ending hides the one it finds.
 */
#include "shell/ui/PaidSendWatchView.h"

#include "platform/foundation/TextFormat.h"
#include "service/UserInfo.h"

using namespace lumora;

std::shared_ptr<PaidSendWatchView> PaidSendWatchView::over(const UIView& parent)
{
    for (const auto& view : parent.subviews())
        if (auto watch = std::dynamic_pointer_cast<PaidSendWatchView>(view))
            return watch;
    return nullptr;
}

std::shared_ptr<PaidSendWatchView> PaidSendWatchView::showOver(UIView& parent, const std::string& words, double yOffset)
{
    auto watch = over(parent);
    // Only a new box is configured, added and shown; the lines after this block run on every call
    // and renew the words, balance and offset.
    if (!watch) {
        watch = std::make_shared<PaidSendWatchView>(parent.bounds());
        watch->setUserInteractionEnabled(false);
        watch->setRemoveFromSuperViewOnHide(true);
        parent.addSubview(watch);
        watch->show(true);
    }
    parent.bringSubviewToFront(watch.get());
    watch->setMode(ProgressHUDModeIndeterminate);
    watch->setLabelText(kBalancePrefix + stringWithFormat("%0.2f", UserInfo::sharedInstance().coin));
    watch->setDetailsLabelText(words);
    watch->setYOffset(yOffset);
    return watch;
}

// Hides without animation; the remove-on-hide flag set in showOver then takes the box off the
// parent. Does nothing when there is no watch.
void PaidSendWatchView::endOver(UIView& parent)
{
    if (auto watch = over(parent))
        watch->hide(false);
}
