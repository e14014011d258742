#pragma once
#include "shell/ui/DrawerCenterViewController.h"

// The recharge hub from which every recharge starts. Shown as the drawer's centre, or
// presented by a room with isBack set.
class LMPayByAllViewController : public DrawerCenterViewController {
public:
    void setIsBack(bool isBack) { m_isBack = isBack; }
    void setIsNeedStatusBarHidden(bool hidden) { m_isNeedStatusBarHidden = hidden; }

    void viewDidLoad() override;
    // Presented: dismisses the hub (hiding the status bar again when asked); as the drawer's
    // centre: opens or closes the menu.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

private:
    bool m_isBack = false;
    bool m_isNeedStatusBarHidden = false;
};
