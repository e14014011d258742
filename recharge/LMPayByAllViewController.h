#pragma once
#include "shell/ui/DrawerCenterViewController.h"

// The recharge hub from which every recharge starts. Shown as the drawer's centre, or
// presented by a room with isBack set.
class LMPayByAllViewController : public DrawerCenterViewController {
public:
    static constexpr double kDismissSeconds = 0.3;

    void setIsBack(bool isBack) { m_isBack = isBack; }
    void setIsNeedStatusBarHidden(bool hidden) { m_isNeedStatusBarHidden = hidden; }

    void viewDidLoad() override;
    // Presented: dismisses the hub (hiding the status bar again when asked); as the drawer's
    // centre: opens or closes the menu.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
    // Laid over another screen's view: slides the hub's view down by its height, then takes it out.
    void dismissTopUpView();

private:
    bool m_isBack = false;
    bool m_isNeedStatusBarHidden = false;
};
