#pragma once
#include "shell/ui/RootViewController.h"

// The region editor.
class ModifyDistrictViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
