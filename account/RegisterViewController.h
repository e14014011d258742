#pragma once
#include "account/LoginRefresh.h"
#include "shell/ui/RootViewController.h"

#include <memory>

// Registration of a new account. Registering itself is not offered yet; the screen only closes.
class RegisterViewController : public RootViewController {
public:
    // Whether the presenter showed it animated, so that closing is animated too.
    bool animated = false;
    void setDelegate(std::weak_ptr<LoginRefresh> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    // Dismisses the screen when it was presented, otherwise takes its view away.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

private:
    std::weak_ptr<LoginRefresh> m_delegate;
};
