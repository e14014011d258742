#pragma once
#include "shell/ui/RootViewController.h"

// The terms of use, from the bundle's text, in a web view; presented modally.
class UseRulesViewController : public RootViewController {
public:
    static constexpr const char* kTitle = "璐摩网用户服务条例";

    void viewDidLoad() override;
    void leftDrawerButtonPress(lumora::UIButton*) override { dismissViewControllerAnimated(true); }
};
