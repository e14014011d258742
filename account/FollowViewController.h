#pragma once
#include "shell/ui/RootViewController.h"

// The stars the current user follows.
class FollowViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
