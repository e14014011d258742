#pragma once
#include "account/LoginRefresh.h"
#include "shell/ui/RootViewController.h"

#include <memory>
#include <string>

// The login screen, laid over the window by whoever needs a login. It tells its delegate when
// it closes; logging in itself is not offered yet, so it never reports a login.
class LoginViewController : public RootViewController {
public:
    void setDelegate(std::weak_ptr<LoginRefresh> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<LoginRefresh> delegate() const { return m_delegate.lock(); }

    void viewDidLoad() override;
    // Closes the screen: the delegate hears loginBackAction, then the view slides away.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    // The remembered password: context 0 enciphers a plain password into the stored text,
    // context 1 deciphers a stored text (empty when it cannot be read).
    std::string czmPassWord(const std::string& text, int context) const;

private:
    std::weak_ptr<LoginRefresh> m_delegate;
};
