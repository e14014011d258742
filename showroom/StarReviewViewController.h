#pragma once
#include "shell/ui/RootViewController.h"

// A programme's detail and replay; its title comes from the programme.
class StarReviewViewController : public RootViewController {
public:
    void viewDidLoad() override;
};
