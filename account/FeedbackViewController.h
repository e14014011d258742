#pragma once
#include "shell/ui/RootViewController.h"

// The feedback form.
class FeedbackViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
