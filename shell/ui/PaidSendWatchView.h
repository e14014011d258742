#pragma once
#include "platform/ui/ProgressHUD.h"

#include <memory>
#include <string>

// What every paid screen shows while the balance is watched after a lost answer: the words the
// send's update gave, a spinner and the balance, in one box over the screen. Taps pass through
// it, so that the screen can still be left; the screen's send stays off meanwhile.
class PaidSendWatchView : public lumora::ProgressHUD {
public:
    static constexpr const char* kBalancePrefix = "星币余额：";

    using ProgressHUD::ProgressHUD;
    // Shows the words and the cached balance over `parent`, `yOffset` points from its middle, or
    // brings the watch already there up to date.
    static std::shared_ptr<PaidSendWatchView> showOver(lumora::UIView& parent, const std::string& words,
                                                       double yOffset = 0);
    // Takes the watch off `parent` at once, so that no outcome is drawn over a fading watch.
    static void endOver(lumora::UIView& parent);
    // The watch shown over `parent`, if any.
    static std::shared_ptr<PaidSendWatchView> over(const lumora::UIView& parent);
};
