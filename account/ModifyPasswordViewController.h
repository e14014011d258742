#pragma once
#include "account/RightPanelScreen.h"
#include "platform/ui/UITextField.h"

#include <memory>

// The password change: the old password, the new one twice and a captcha. Each appearance
// starts empty with a new captcha; the show-or-mask choice is kept under `isShowPassword`.
// A successful change also stores the new password for the next automatic login.
class ModifyPasswordViewController : public RightPanelScreen {
public:
    static constexpr const char* kShowPasswordKey = "isShowPassword";

    std::shared_ptr<lumora::UITextField> oldPasswordTextField;
    std::shared_ptr<lumora::UITextField> newpasswordTextField;
    std::shared_ptr<lumora::UITextField> comfirmField;
    std::shared_ptr<lumora::UITextField> verifyCodeTextField;
    std::shared_ptr<lumora::UIButton> verifyCodeBtn;
    std::shared_ptr<lumora::UIButton> showPasswordBtn;
    std::shared_ptr<lumora::UIButton> submitBtn;
    // Under the fields: a touch beside them closes the keyboard.
    std::shared_ptr<lumora::UIButton> hideKeyboardBtn;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void actionSubmit(lumora::UIButton* sender);
    void actionVerifyCode(lumora::UIButton* sender);
    void actionShowPassword(lumora::UIButton* sender);
    void actionHideKeyboard(lumora::UIButton* sender);

private:
    void setSecureControl();
    void startAsyncRequestVerCode();
};
