#pragma once
#include "shell/ui/RootViewController.h"

// The stars whose start of show the user subscribed to. So far its title bar only.
class SubscribeViewController : public RootViewController {
public:
    // 1: slid in from the home screen; otherwise presented modally.
    void setShowViewStyle(int style) { mStyle = style; }
    int showViewStyle() const { return mStyle; }
    void viewDidLoad() override;

private:
    int mStyle = 0;
};
