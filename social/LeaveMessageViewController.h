#pragma once
#include "shell/ui/RootViewController.h"

// The current user's message board.
class LeaveMessageViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
