#pragma once
#include "platform/ui/UIButton.h"

// A paid screen's send button: drawn faded while it offers no send, so that the user sees that
// a tap sends nothing rather than tapping a button that looks live. It offers none while it is
// off (its screen's send is out) or while any paid send is out: then it still takes the tap, so
// that its screen can say which send it waits for.
class SendButton : public lumora::UIButton {
public:
    static constexpr double kOffAlpha = 0.4;

    SendButton() : SendButton(lumora::CGRectZero) {}
    explicit SendButton(const lumora::CGRect& frame);
    ~SendButton() override;

    bool offersSend() const;

protected:
    void stateDidChange() override;
};
