#pragma once
#include "platform/ui/UIViewController.h"

// The root of the client's screens: portrait only, whatever the device does.
class LMBaseViewController : public lumora::UIViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(lumora::UIInterfaceOrientation) const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return lumora::UIInterfaceOrientationMaskPortrait; }
    bool shouldAutorotate() const override { return true; }
};
