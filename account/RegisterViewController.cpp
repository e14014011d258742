/*
 * Lays out the registration form, checks it locally, posts it and turns a successful reply into a
 * logged-in session. Both the button and the return key in the captcha field lead to
 * registerAction, which sends only when validateInputString returns an empty string; the reply
 * ends in registered. There a failure keeps the screen open, while a success stores the account,
 * fills the shared UserInfo, closes the screen and then tells the delegate and the left menu to
 * reload. The wait indicator in m_hud lives from the request to its reply.
 */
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
    // Steps by whole characters rather than bytes, because the wider blanks take several bytes in
    // UTF-8: the ideographic space 0x3000 is three bytes long and would never match a single byte.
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
    const CGFloat fieldsTop = 60;
    // A touch on the background closes the keyboard.
    bgview = UIButton::buttonWithType(UIButtonTypeCustom);
    bgview->setFrame(CGRectMake(0, 44, width, view()->bounds().size.height - 44));
    bgview->addTarget(self, &RegisterViewController::backgroundTouched, UIControlEventTouchDown);
    // Added before the box, fields and buttons, so it lies beneath them and takes the touches that
    // land outside them.
    view()->addSubview(bgview);
    contentBgView = std::make_shared<UIImageView>(CGRectMake(kMargin, fieldsTop, width - 2 * kMargin, 4 * kRowHeight));
    if (auto box = UIImage::imageNamed("register_textboxbg.png"))
        contentBgView->setImage(box->resizableImageWithCapInsets({60, 100, 90, 100}));
    for (int row = 1; row < 4; ++row) {
        auto line = std::make_shared<UIView>(CGRectMake(0, row * kRowHeight, contentBgView->bounds().size.width, 0.5));
        line->setBackgroundColor(UIColor::rgb255(229, 229, 229));
        contentBgView->addSubview(line);
    }
    view()->addSubview(contentBgView);
    // Fields are laid over the box as siblings, not placed inside it, so each frame repeats the
    // box's offset. In a view 320 points wide, the row 1 field runs from x = 32 to 254 and its
    // show/hide button starts at 258; `rightSpace` is what keeps the two apart.
    auto field = [&](int row, const char* placeholder, bool secure, CGFloat rightSpace) {
        auto tf = std::make_shared<UITextField>(
            CGRectMake(kMargin + 10, fieldsTop + row * kRowHeight + 4, width - 2 * kMargin - 10 - rightSpace, 40));
        tf->setPlaceholder(placeholder);
        tf->setSecureTextEntry(secure);
        tf->setDelegate(self);
        view()->addSubview(tf);
        return tf;
    };
    // The show/hide button at the right end of a password row: selected shows the text.
    auto showHide = [&](int row, void (RegisterViewController::*action)(UIButton*)) {
        // Starts unselected, which matches the masked text the password fields are created with;
        // the two must agree, since the actions derive the masking from the selected state.
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(width - kMargin - 40, fieldsTop + row * kRowHeight + 4, 40, 40));
        button->setImage(UIImage::imageNamed("unshowpassword.png"), UIControlStateNormal);
        button->setImage(UIImage::imageNamed("showpassword.png"), UIControlStateSelected);
        button->addTarget(self, action, UIControlEventTouchUpInside);
        view()->addSubview(button);
        return button;
    };
    userNameTF = field(0, "用户名", false, 10);
    pwdTF = field(1, "密码", true, 44);
    showPwdBtn = showHide(1, &RegisterViewController::hideOrShow);
    confimPswField = field(2, "确认密码", true, 44);
    showConfirmBtn = showHide(2, &RegisterViewController::hideComfirmPsw);
    dentifyCode = field(3, "验证码", false, 100);
    dentifyCodeImg = UIButton::buttonWithType(UIButtonTypeCustom);
    // The image is 45 points high in a 48-point row, so the extra 1.5 centres it between the row
    // lines.
    dentifyCodeImg->setFrame(CGRectMake(width - kMargin - 92, fieldsTop + 3 * kRowHeight + 1.5, 90, 45));
    dentifyCodeImg->addTarget(self, &RegisterViewController::changeCodeImg, UIControlEventTouchUpInside);
    view()->addSubview(dentifyCodeImg);
    const CGFloat buttonsTop = fieldsTop + 4 * kRowHeight + 14;
    registerBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    registerBtn->setFrame(CGRectMake(kMargin, buttonsTop, width - 2 * kMargin, 43));
    registerBtn->setTitle("注册", UIControlStateNormal);
    registerBtn->setBackgroundImage(UIImage::imageNamed("submitbtnn.png"), UIControlStateNormal);
    registerBtn->setBackgroundImage(UIImage::imageNamed("submitbtnp.png"), UIControlStateHighlighted);
    registerBtn->addTarget(self, &RegisterViewController::registerAction, UIControlEventTouchUpInside);
    view()->addSubview(registerBtn);
    rulesBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    rulesBtn->setFrame(CGRectMake(kMargin, buttonsTop + 53, width - 2 * kMargin, 30));
    rulesBtn->setTitle(UseRulesViewController::kTitle, UIControlStateNormal);
    rulesBtn->setTitleColor(UIColor::rgb255(96, 96, 96), UIControlStateNormal);
    rulesBtn->addTarget(self, &RegisterViewController::showRulesAction, UIControlEventTouchUpInside);
    view()->addSubview(rulesBtn);
    // Fetches the first captcha, as the button has no picture until a request succeeds.
    changeCodeImg(nullptr);
    hideAivLoadingView();
}

void RegisterViewController::hideOrShow(UIButton* sender)
{
    // The state is flipped first and the masking is then set to its opposite: the first tap
    // selects the button and so reveals the text.
    sender->setSelected(!sender->isSelected());
    pwdTF->setSecureTextEntry(!sender->isSelected());
}

void RegisterViewController::hideComfirmPsw(UIButton* sender)
{
    sender->setSelected(!sender->isSelected());
    confimPswField->setSecureTextEntry(!sender->isSelected());
}

void RegisterViewController::backgroundTouched(UIButton*)
{
    resignAll();
}

void RegisterViewController::changeCodeImg(UIButton*)
{
    // Held weakly, so a pending captcha request does not keep a closed screen alive. A failed
    // request leaves the previous picture in place.
    std::weak_ptr<RegisterViewController> weak = std::static_pointer_cast<RegisterViewController>(shared_from_this());
    CaptchaButton::request(this, "register", [weak](std::shared_ptr<UIImage> image, const std::optional<Error>& error) {
        if (auto self = weak.lock(); self && image && !error)
            self->dentifyCodeImg->setBackgroundImage(image, UIControlStateNormal);
    });
}

bool RegisterViewController::textFieldShouldReturn(UITextField* textField)
{
    // Return walks down the form in row order; in the last field it submits just as the button
    // does, with no sender because registerAction ignores it.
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
    // Lengths count UTF-16 units, not bytes: four common Chinese characters count as 4 and pass
    // the name's minimum, although they take 12 bytes in UTF-8.
    const size_t nameLength = utf16Length(name);
    const size_t passwordLength = utf16Length(password);
    struct Check {
        bool failed;
        const char* message;
        UITextField* field;
    };
    // The order decides which message is shown when several checks fail. The name "1ab" is both
    // too short and starts with a digit, and gets the digit message; two matching passwords
    // "12345" get the length message. Every condition is evaluated while the table is built,
    // before any is reported, hence the guard on name[0].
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
    // A refused form stops here, so the keyboard stays up for the field just focused and an
    // automatic login under way is left alone.
    if (const std::string refusal = validateInputString(); !refusal.empty()) {
        showMessage(refusal);
        return;
    }
    resignAll();
    StoredLogin::cancelAutomaticLogin();
    m_hud = AccountScreens::showWait(*view(), "正在注册...", false);
    // The callback holds the screen strongly, so it still exists when the reply arrives, even if
    // it has been closed meanwhile.
    auto self = std::static_pointer_cast<RegisterViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "registerForUserInfo",
        HttpRequestMethod::packageRegister(userNameTF->text(), pwdTF->text(), std::string(), dentifyCode->text()),
        [self](const std::optional<std::string>& reply, const std::optional<Error>& error) { self->registered(reply, error); });
}

void RegisterViewController::registered(const std::optional<std::string>& reply, const std::optional<Error>& error)
{
    // Comes before any outcome is examined, so the wait indicator goes away on every path below.
    if (m_hud)
        m_hud->hide(true);
    m_hud = nullptr;
    if (error) {
        const std::string text = AccountScreens::errorText(*error, "网络连接超时！");
        // A captcha failure is recognised only by the word in the error text. It needs a new
        // picture and an emptied field; for other errors the typed code and the picture stay.
        if (text.find("验证码") != std::string::npos) {
            changeCodeImg(nullptr);
            dentifyCode->setText("");
            dentifyCode->becomeFirstResponder();
        }
        showMessage(text);
        return;
    }
    // A missing or unparsable reply becomes JSON null, so isSuccess judges that case as well.
    const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
    if (!AccountScreens::isSuccess(json))
        return;
    // Stored before the data object is looked for, so a success reply without one still leaves the
    // account remembered.
    StoredLogin::remember(userNameTF->text(), pwdTF->text());
    if (const auto* data = jsonObject(json, "data"); data && data->is_object()) {
        // Carried across fillUserInfo, so the flag keeps its earlier value whatever the fill does
        // to it.
        const bool thirdWay = UserInfo::sharedInstance().isThirdWayLogin;
        HttpResponseParseMethod::fillUserInfo(*data);
        UserInfo::sharedInstance().isThirdWayLogin = thirdWay;
        LoginHistory::remember(UserInfo::sharedInstance().userName);
        // By now UserInfo holds the new user, so the delegate and the menu reload with current
        // values; the screen starts closing before either is told.
        leftDrawerButtonPress(nullptr);
        if (auto d = m_delegate.lock())
            d->loginReloadData();
        auto shell = AppShell::current();
        // The menu is reached through its LoginRefresh side; without a shell, or with a menu of
        // another type, this reload is skipped.
        if (auto menu = shell ? std::dynamic_pointer_cast<LoginRefresh>(shell->showViewController("leftMenuViewController")) : nullptr)
            menu->loginReloadData();
    }
    // Sent after any successful registration, including one whose reply carried no data object.
    UserServicesLogic::requestDailySigninWithSuccess({}, {});
}

void RegisterViewController::leftDrawerButtonPress(UIButton*)
{
    resignAll();
    // The flag marks a presented screen and is cleared before dismissal, so a repeated call does
    // not dismiss twice. With neither the flag nor a living login screen, only the keyboard
    // closes.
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
