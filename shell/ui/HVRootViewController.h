#pragma once
#include "platform/ui/UIViewController.h"
#include "shell/ui/TitleBar.h"

// The base of the list screens: a 44-point title bar with a centred title and a back button,
// portrait only, laid out from getViewBounds.
class HVRootViewController : public lumora::UIViewController, public TitleBarOwner {
public:
    ~HVRootViewController() override;

    void viewDidLoad() override;
    // The back button's action: takes the screen's view out of its superview.
    virtual void actionBack(lumora::UIButton* sender);
    bool shouldAutorotateToInterfaceOrientation(lumora::UIInterfaceOrientation) const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return lumora::UIInterfaceOrientationMaskPortrait; }
    bool shouldAutorotate() const override { return true; }
    // The zero rectangle before the bar exists.
    lumora::CGRect getTitleBarFrame() const;
    // The application frame (the whole screen), at the origin.
    virtual lumora::CGRect getViewBounds() const;
};
