#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextFieldDelegate.h"
#include "shell/ui/LoginRefresh.h"
#include "shell/ui/RootViewController.h"

#include <memory>
#include <optional>
#include <string>

class LoginViewController;

// Registration of a new account: a name, the password twice and a captcha. A registration
// logs the new user in and remembers the account, as a login does.
class RegisterViewController : public RootViewController, public lumora::UITextFieldDelegate {
public:
    // Whether the presenter showed it animated, so that closing is animated too.
    bool animated = false;

    std::shared_ptr<lumora::UIButton> bgview;
    std::shared_ptr<lumora::UIImageView> contentBgView;
    std::shared_ptr<lumora::UITextField> userNameTF;
    std::shared_ptr<lumora::UITextField> pwdTF;
    std::shared_ptr<lumora::UITextField> confimPswField;
    std::shared_ptr<lumora::UITextField> dentifyCode;
    std::shared_ptr<lumora::UIButton> dentifyCodeImg;
    std::shared_ptr<lumora::UIButton> showPwdBtn;
    std::shared_ptr<lumora::UIButton> showConfirmBtn;
    std::shared_ptr<lumora::UIButton> registerBtn;
    std::shared_ptr<lumora::UIButton> rulesBtn;

    void setDelegate(std::weak_ptr<LoginRefresh> delegate) { m_delegate = std::move(delegate); }
    // The login screen it slid in over, which slides it out again.
    void setPreview(std::weak_ptr<LoginViewController> preview) { m_preview = std::move(preview); }

    void viewDidLoad() override;
    // Closes: dismissed when presented, otherwise the login screen slides it out.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    void registerAction(lumora::UIButton* sender);
    void changeCodeImg(lumora::UIButton* sender);
    // Show or mask the password (the confirmation): the sender's selected state says which.
    void hideOrShow(lumora::UIButton* sender);
    void hideComfirmPsw(lumora::UIButton* sender);
    // A touch on the background closes the keyboard.
    void backgroundTouched(lumora::UIButton* sender);
    void showRulesAction(lumora::UIButton* sender);
    // The first failed check's message (empty when all pass), focusing its field.
    std::string validateInputString();

    bool textFieldShouldReturn(lumora::UITextField* textField) override;

private:
    static constexpr lumora::CGFloat kMargin = 22;
    static constexpr lumora::CGFloat kRowHeight = 48;

    void registered(const std::optional<std::string>& reply, const std::optional<lumora::Error>& error);
    void resignAll();

    std::weak_ptr<LoginRefresh> m_delegate;
    std::weak_ptr<LoginViewController> m_preview;
    std::shared_ptr<lumora::ProgressHUD> m_hud;
};
