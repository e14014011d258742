#pragma once
#include "shell/ui/RootViewController.h"

// The password change.
class ModifyPasswordViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
