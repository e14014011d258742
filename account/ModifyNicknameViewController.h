#pragma once
#include "shell/ui/RootViewController.h"

// The nickname editor.
class ModifyNicknameViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
