#pragma once
#include "shell/ui/RootViewController.h"

// The sex editor.
class ModifySexViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
