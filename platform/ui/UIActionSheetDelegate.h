#pragma once

namespace lumora {

class UIActionSheet;

// What an action sheet tells its delegate; every method is optional.
class UIActionSheetDelegate {
public:
    virtual ~UIActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(UIActionSheet* actionSheet, int buttonIndex) {}
    virtual void actionSheetWillDismissWithButtonIndex(UIActionSheet* actionSheet, int buttonIndex) {}
    virtual void actionSheetDidDismissWithButtonIndex(UIActionSheet* actionSheet, int buttonIndex) {}
};

} // namespace lumora
