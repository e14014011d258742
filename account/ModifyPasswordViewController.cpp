/*
 * Builds a password form, checks its input on the device and posts it. The fields and buttons are
 * made in viewDidLoad and used without null checks elsewhere, so the view must be loaded before
 * the other methods run. The captcha request has two starting points, the screen's appearance and
 * a tap on the picture, and both disable the button first. A submit stops at the first failed
 * check, and the stored login changes only after a reply without an error that also counts as a
 * success.
 */
#include "account/ModifyPasswordViewController.h"

#include "account/AccountScreens.h"
#include "account/CaptchaButton.h"
#include "account/StoredLogin.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

using namespace lumora;

void ModifyPasswordViewController::viewDidLoad()
{
    RightPanelScreen::viewDidLoad();
    setTitleBarText("修改密码");
    view()->setBackgroundColor(UIColor::rgb255(244, 238, 230));
    auto self = std::static_pointer_cast<ModifyPasswordViewController>(shared_from_this());
    const CGFloat width = view()->bounds().size.width;
    hideKeyboardBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    hideKeyboardBtn->setFrame(CGRectMake(0, 44, width, view()->bounds().size.height - 44));
    hideKeyboardBtn->addTarget(self, &ModifyPasswordViewController::actionHideKeyboard, UIControlEventTouchDown);
    // Added before the fields and the other buttons, so they lie above it and get their own
    // touches. Added last, it would cover them and take every touch in its area.
    view()->addSubview(hideKeyboardBtn);
    auto field = [&](CGFloat y, const char* placeholder, CGFloat fieldWidth) {
        auto tf = std::make_shared<UITextField>(CGRectMake(22, y, fieldWidth, 40));
        tf->setPlaceholder(placeholder);
        tf->setBorderStyle(UITextBorderStyleRoundedRect);
        view()->addSubview(tf);
        return tf;
    };
    oldPasswordTextField = field(60, "旧密码", width - 44);
    newpasswordTextField = field(108, "新密码", width - 44);
    comfirmField = field(156, "确认新密码", width - 44);
    // Narrower, to leave room for the captcha picture. At a width of 320 the field spans 22 to 198
    // and the button 208 to 298, which is also the right edge of the fields above.
    verifyCodeTextField = field(204, "验证码", width - 144);
    verifyCodeBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    verifyCodeBtn->setFrame(CGRectMake(width - 112, 202, 90, 45));
    verifyCodeBtn->addTarget(self, &ModifyPasswordViewController::actionVerifyCode, UIControlEventTouchUpInside);
    view()->addSubview(verifyCodeBtn);
    showPasswordBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    showPasswordBtn->setFrame(CGRectMake(22, 254, 120, 30));
    showPasswordBtn->setTitle("显示密码", UIControlStateNormal);
    showPasswordBtn->setTitleColor(UIColor::rgb255(96, 96, 96), UIControlStateNormal);
    showPasswordBtn->addTarget(self, &ModifyPasswordViewController::actionShowPassword, UIControlEventTouchUpInside);
    view()->addSubview(showPasswordBtn);
    submitBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    submitBtn->setFrame(CGRectMake(22, 296, width - 44, 43));
    submitBtn->setTitle("提交", UIControlStateNormal);
    submitBtn->setBackgroundImage(UIImage::imageNamed("submitbtnn.png"), UIControlStateNormal);
    submitBtn->addTarget(self, &ModifyPasswordViewController::actionSubmit, UIControlEventTouchUpInside);
    view()->addSubview(submitBtn);
}

void ModifyPasswordViewController::viewDidAppear(bool animated)
{
    RightPanelScreen::viewDidAppear(animated);
    setSecureControl();
    for (auto* field : {&oldPasswordTextField, &newpasswordTextField, &comfirmField, &verifyCodeTextField})
        (*field)->setText("");
    verifyCodeBtn->setEnabled(false);
    startAsyncRequestVerCode();
}

// Brings the icon and the masking in line with the stored choice. The captcha field is left
// readable in both cases.
void ModifyPasswordViewController::setSecureControl()
{
    const bool showing = UserDefaults::standardUserDefaults().boolForKey(kShowPasswordKey);
    showPasswordBtn->setImage(UIImage::imageNamed(showing ? "showpassword.png" : "unshowpassword.png"), UIControlStateNormal);
    for (auto* field : {&oldPasswordTextField, &newpasswordTextField, &comfirmField})
        (*field)->setSecureTextEntry(!showing);
    verifyCodeTextField->setSecureTextEntry(false);
}

void ModifyPasswordViewController::actionHideKeyboard(UIButton*)
{
    for (auto* field : {&oldPasswordTextField, &newpasswordTextField, &comfirmField, &verifyCodeTextField})
        (*field)->resignFirstResponder();
}

void ModifyPasswordViewController::actionShowPassword(UIButton*)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    // The flip is stored first because setSecureControl reads the choice back from the defaults;
    // in the other order the screen would show the old state.
    defaults.setBool(!defaults.boolForKey(kShowPasswordKey), kShowPasswordKey);
    setSecureControl();
}

void ModifyPasswordViewController::actionVerifyCode(UIButton*)
{
    // Disabled before the request starts, so quick taps cannot send several captcha requests at
    // once.
    verifyCodeBtn->setEnabled(false);
    startAsyncRequestVerCode();
}

void ModifyPasswordViewController::startAsyncRequestVerCode()
{
    if (!Reachability::isReachable()) {
        showMessage("网络不可用，请检查！");
        return;
    }
    auto self = std::static_pointer_cast<ModifyPasswordViewController>(shared_from_this());
    CaptchaButton::request(this, "reset", [self](std::shared_ptr<UIImage> image, const std::optional<Error>& error) {
        // Enabled before the outcome is examined, so a failed fetch can be tried again with a tap.
        self->verifyCodeBtn->setEnabled(true);
        // A missing image counts as a failure even without an error, and the button then keeps the
        // picture it had.
        if (error || !image)
            self->showMessage("获取验证码失败");
        else
            self->verifyCodeBtn->setImage(image, UIControlStateNormal);
    });
}

void ModifyPasswordViewController::actionSubmit(UIButton*)
{
    // Shows the reason and moves the cursor to the field at fault; a null field means that the
    // reason concerns no field.
    auto refuse = [this](const char* message, const std::shared_ptr<UITextField>& field) {
        showMessage(message);
        if (field)
            field->becomeFirstResponder();
    };
    const std::string old = oldPasswordTextField->text();
    const std::string fresh = newpasswordTextField->text();
    // Measured with utf16Length and not with size(), which would count bytes: a Chinese character
    // takes three bytes in UTF-8 but one UTF-16 unit.
    const size_t freshLength = utf16Length(fresh);
    if (!Reachability::isReachable())
        return refuse("网络不可用，请检查！", nullptr);
    if (old.empty())
        return refuse("旧密码不能为空！", oldPasswordTextField);
    if (fresh.empty())
        return refuse("新密码不能为空！", newpasswordTextField);
    // Both ends are allowed: 6 and 16 pass, 5 and 17 are refused.
    if (freshLength < 6 || freshLength > 16)
        return refuse("新密码有效长度为6-16字符", newpasswordTextField);
    if (fresh != comfirmField->text())
        return refuse("您两次输入的密码不一致", comfirmField);
    if (verifyCodeTextField->text().empty())
        return refuse("验证码不能为空！", verifyCodeTextField);

    auto self = std::static_pointer_cast<ModifyPasswordViewController>(shared_from_this());
    // The new password is passed before the old one. Both are strings, so the compiler would not
    // notice a swap.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageModifyPassword(fresh, old, verifyCodeTextField->text()),
        [self, fresh](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            // A reply that does not parse becomes a JSON null, so isSuccess and failureText get a
            // value in every case.
            const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
            if (!error && AccountScreens::isSuccess(json)) {
                // The next automatic login must send the new password, not the one it replaced.
                StoredLogin::replacePassword(fresh);
                self->showMessage("修改密码成功!");
                // Leaves the message on screen for 1.5 seconds before the drawer call. The closure
                // holds the screen, so it still exists when the timer fires.
                RunLoop::main().performAfter(std::chrono::milliseconds(1500), self.get(), "hideRightModifyPasswordView",
                                             [self] { self->leftDrawerButtonPress(nullptr); });
                return;
            }
            // On failure the stored login and the typed text stay as they were.
            self->showMessage(AccountScreens::failureText(error, json, "修改密码失败"));
        });
}
