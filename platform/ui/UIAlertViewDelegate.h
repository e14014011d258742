#pragma once

namespace lumora {

class UIAlertView;

// What an alert tells its delegate; every method is optional.
class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex) {}
    virtual void alertViewWillDismissWithButtonIndex(UIAlertView* alertView, int buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(UIAlertView* alertView, int buttonIndex) {}
};

} // namespace lumora
