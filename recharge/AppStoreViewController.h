#pragma once
#include "recharge/PayByAppStore.h"
#include "shell/ui/LMBaseViewController.h"
#include "shell/ui/TitleBar.h"

// The modal screen "苹果充值": the dark title bar and an App Store panel below it.
class AppStoreViewController : public LMBaseViewController {
public:
    void viewDidLoad() override;
    // Closes the screen without animation.
    void actionBack();

    const std::shared_ptr<PayByAppStore>& panel() const { return m_panel; }

private:
    TitleBar m_titleBar;
    std::shared_ptr<PayByAppStore> m_panel;
};
