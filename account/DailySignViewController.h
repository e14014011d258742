#pragma once
#include "shell/ui/RootViewController.h"

// The daily sign-in screen. So far its title bar only.
class DailySignViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
