#pragma once
#include "shell/ui/RootViewController.h"

// The current user's fans.
class FansViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
