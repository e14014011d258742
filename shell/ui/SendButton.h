#pragma once
#include "platform/ui/UIButton.h"

// A paid screen's send button: drawn faded while it is off (a send is out), so that the user
// sees that a tap would do nothing rather than tapping a button that looks live.
class SendButton : public lumora::UIButton {
public:
    static constexpr double kOffAlpha = 0.4;

    using UIButton::UIButton;

protected:
    void stateDidChange() override;
};
