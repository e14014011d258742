#pragma once
#include "platform/ui/UIButton.h"

// A button with a small red number badge over its top right corner.
class BadgeButton : public lumora::UIButton {
public:
    using UIButton::UIButton;

    static constexpr int kBadgeTag = 100;

    // The number, "99+" above 99, or no badge for 0 and below.
    void setBadgeValue(int value);
};
