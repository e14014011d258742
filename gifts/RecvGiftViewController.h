#pragma once
#include "shell/ui/RootViewController.h"

// The new-user missions; their titles come from the service.
class RecvGiftViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
