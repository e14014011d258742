#include "account/RegisterViewController.h"

#include "account/AccountScreens.h"
#include "account/CaptchaButton.h"
#include "account/LoginHistory.h"
#include "account/LoginViewController.h"
#include "account/StoredLogin.h"
#include "account/UseRulesViewController.h"
#include "account/UserServicesLogic.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/Utf8.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/AppShell.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

// A blank, a tab or another horizontal space (no-break, ideographic, the typographic ones).
bool hasWhitespace(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = decodeUtf8At(text, at);
        if (c.value == ' ' || c.value == '\t' || c.value == 0xA0 || c.value == 0x1680 || (c.value >= 0x2000 && c.value <= 0x200A) ||
            c.value == 0x202F || c.value == 0x205F || c.value == 0x3000)
            return true;
        at += c.bytes;
    }
    return false;
}

} // namespace

void RegisterViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("注册");
    view()->setBackgroundColor(UIColor::rgb255(244, 238, 230));
    auto self = std::static_pointer_cast<RegisterViewController>(shared_from_this());
    const CGFloat width = view()->bounds().size.width;
    auto field = [&](CGFloat y, const char* placeholder, bool secure, CGFloat fieldWidth) {
        auto tf = std::make_shared<UITextField>(CGRectMake(22, y, fieldWidth, 40));
        tf->setPlaceholder(placeholder);
        tf->setSecureTextEntry(secure);
        tf->setBorderStyle(UITextBorderStyleRoundedRect);
        tf->setDelegate(self);
        view()->addSubview(tf);
        return tf;
    };
    userNameTF = field(60, "用户名", false, width - 44);
    pwdTF = field(108, "密码", true, width - 44);
    confimPswField = field(156, "确认密码", true, width - 44);
    dentifyCode = field(204, "验证码", false, width - 144);
    dentifyCodeImg = UIButton::buttonWithType(UIButtonTypeCustom);
    dentifyCodeImg->setFrame(CGRectMake(width - 112, 202, 90, 45));
    dentifyCodeImg->addTarget(self, &RegisterViewController::changeCodeImg, UIControlEventTouchUpInside);
    view()->addSubview(dentifyCodeImg);
    registerBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    registerBtn->setFrame(CGRectMake(22, 262, width - 44, 43));
    registerBtn->setTitle("注册", UIControlStateNormal);
    registerBtn->setBackgroundImage(UIImage::imageNamed("submitbtnn.png"), UIControlStateNormal);
    registerBtn->addTarget(self, &RegisterViewController::registerAction, UIControlEventTouchUpInside);
    view()->addSubview(registerBtn);
    rulesBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    rulesBtn->setFrame(CGRectMake(22, 315, width - 44, 30));
    rulesBtn->setTitle(UseRulesViewController::kTitle, UIControlStateNormal);
    rulesBtn->setTitleColor(UIColor::rgb255(96, 96, 96), UIControlStateNormal);
    rulesBtn->addTarget(self, &RegisterViewController::showRulesAction, UIControlEventTouchUpInside);
    view()->addSubview(rulesBtn);
    changeCodeImg(nullptr);
    hideAivLoadingView();
}

void RegisterViewController::changeCodeImg(UIButton*)
{
    std::weak_ptr<RegisterViewController> weak = std::static_pointer_cast<RegisterViewController>(shared_from_this());
    CaptchaButton::request(this, "register", [weak](std::shared_ptr<UIImage> image, const std::optional<Error>& error) {
        if (auto self = weak.lock(); self && image && !error)
            self->dentifyCodeImg->setBackgroundImage(image, UIControlStateNormal);
    });
}

bool RegisterViewController::textFieldShouldReturn(UITextField* textField)
{
    if (textField == userNameTF.get())
        pwdTF->becomeFirstResponder();
    else if (textField == pwdTF.get())
        confimPswField->becomeFirstResponder();
    else if (textField == confimPswField.get())
        dentifyCode->becomeFirstResponder();
    else if (textField == dentifyCode.get()) {
        dentifyCode->resignFirstResponder();
        registerAction(nullptr);
    }
    return true;
}

std::string RegisterViewController::validateInputString()
{
    const std::string name = userNameTF->text();
    const std::string password = pwdTF->text();
    const std::string confirmation = confimPswField->text();
    const size_t nameLength = utf16Length(name);
    const size_t passwordLength = utf16Length(password);
    struct Check {
        bool failed;
        const char* message;
        UITextField* field;
    };
    const Check checks[] = {
        {name.empty(), "请输入用户名!", userNameTF.get()},
        {!name.empty() && name[0] >= '0' && name[0] <= '9', "用户名首位不能为数字", userNameTF.get()},
        {nameLength < 4 || nameLength > 20, "用户名为4-20位字符!", userNameTF.get()},
        {hasWhitespace(name), "用户名不能包含空格", userNameTF.get()},
        {hasWhitespace(password), "密码不能包含空格", pwdTF.get()},
        {confirmation.empty(), "确认密码不能为空", confimPswField.get()},
        {hasWhitespace(confirmation), "确认密码不能包含空格", confimPswField.get()},
        {passwordLength < 6 || passwordLength > 16, "密码为6-16位字符!", pwdTF.get()},
        {password != confirmation, "您两次输入的密码不一致", confimPswField.get()},
        {dentifyCode->text().empty(), "请输入验证码!", dentifyCode.get()},
    };
    for (const Check& check : checks)
        if (check.failed) {
            check.field->becomeFirstResponder();
            return check.message;
        }
    return {};
}

void RegisterViewController::resignAll()
{
    for (auto* field : {&userNameTF, &pwdTF, &confimPswField, &dentifyCode})
        (*field)->resignFirstResponder();
}

void RegisterViewController::registerAction(UIButton*)
{
    if (const std::string refusal = validateInputString(); !refusal.empty()) {
        showMessage(refusal);
        return;
    }
    resignAll();
    StoredLogin::cancelAutomaticLogin();
    m_hud = AccountScreens::showWait(*view(), "正在注册...", false);
    auto self = std::static_pointer_cast<RegisterViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "registerForUserInfo",
        HttpRequestMethod::packageRegister(userNameTF->text(), pwdTF->text(), std::string(), dentifyCode->text()),
        [self](const std::optional<std::string>& reply, const std::optional<Error>& error) { self->registered(reply, error); });
}

void RegisterViewController::registered(const std::optional<std::string>& reply, const std::optional<Error>& error)
{
    if (m_hud)
        m_hud->hide(true);
    m_hud = nullptr;
    if (error) {
        const std::string text = AccountScreens::errorText(*error, "网络连接超时！");
        if (text.find("验证码") != std::string::npos) {
            changeCodeImg(nullptr);
            dentifyCode->setText("");
            dentifyCode->becomeFirstResponder();
        }
        showMessage(text);
        return;
    }
    const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
    if (!AccountScreens::isSuccess(json))
        return;
    StoredLogin::remember(userNameTF->text(), pwdTF->text());
    if (const auto* data = jsonObject(json, "data"); data && data->is_object()) {
        const bool thirdWay = UserInfo::sharedInstance().isThirdWayLogin;
        HttpResponseParseMethod::fillUserInfo(*data);
        UserInfo::sharedInstance().isThirdWayLogin = thirdWay;
        LoginHistory::remember(UserInfo::sharedInstance().userName);
        leftDrawerButtonPress(nullptr);
        if (auto d = m_delegate.lock())
            d->loginReloadData();
        auto shell = AppShell::current();
        if (auto menu = shell ? std::dynamic_pointer_cast<LoginRefresh>(shell->showViewController("leftMenuViewController")) : nullptr)
            menu->loginReloadData();
    }
    UserServicesLogic::requestDailySigninWithSuccess({}, {});
}

void RegisterViewController::leftDrawerButtonPress(UIButton*)
{
    resignAll();
    if (isRemoveFromSuperview) {
        isRemoveFromSuperview = false;
        dismissViewControllerAnimated(true);
    } else if (auto preview = m_preview.lock()) {
        preview->backTransformIdentity();
    }
}

void RegisterViewController::showRulesAction(UIButton*)
{
    presentViewController(std::make_shared<UseRulesViewController>(), true);
}
