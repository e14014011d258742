#pragma once
#include "shell/ui/RootViewController.h"

// The message settings.
class MsgSettingViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
