#pragma once
#include "shell/ui/RootViewController.h"

// The profile editor.
class ModifyInfoViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
