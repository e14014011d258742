#pragma once
#include "shell/ui/RootViewController.h"

// About the client.
class AboutViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
