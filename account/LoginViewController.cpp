/*
 * Runs the login screen, from its fields to the closing slide. The account button and the platform
 * logins each send their own request, and both replies meet in setUserInfo, which fills the shared
 * UserInfo and then calls loggedIn. isThirdWay has to be set before that, as it decides whether
 * the typed account is remembered. The selected state of downBtn records whether the drop-down is
 * open. The register screen is held here while it is shown and reports back through
 * loginReloadData and backTransformIdentity.
 */
#include "account/LoginViewController.h"

#include "account/AccountScreens.h"
#include "account/LoginHistory.h"
#include "account/MoreViewController.h"
#include "account/PasswordCipher.h"
#include "account/RegisterViewController.h"
#include "account/StoredLogin.h"
#include "account/UserServicesLogic.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/PushService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/CommonAnimation.h"
#include "shell/ui/DeviceInfo.h"
#include "shell/ui/HomeScreen.h"
#include "shell/ui/PlatformLogins.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

constexpr double kSlideSeconds = 0.35;
constexpr double kHomeRefreshDelay = 0.1;
// The closed list: no height, one point below the account field, which ends at 64 + 40 = 104, and
// as wide as that field.
constexpr CGRect kDropDownFrame = {{17, 105}, {286, 0}};
// Quick enough to feel like a list opening under the finger.
constexpr double kDropDownSeconds = 0.25;

// Null when there is no shell, when nothing is found under the key, or when the screen found does
// not take these calls; callers have to check.
std::shared_ptr<LoginRefresh> registeredRefresher(const char* key)
{
    auto shell = AppShell::current();
    return shell ? std::dynamic_pointer_cast<LoginRefresh>(shell->showViewController(key)) : nullptr;
}

// The settings rebuild their rows for the new login state, and the home its tab a moment
// later, whichever screen asked for the login.
void refreshSettingsAndHome()
{
    auto shell = AppShell::current();
    if (auto settings = shell ? std::dynamic_pointer_cast<MoreViewController>(shell->showViewController("moreViewController")) : nullptr)
        settings->reloadMoreViewList();
    // A free function has no object to schedule for, so the constant's address stands in as the
    // owner of the delayed call.
    RunLoop::main().performAfter(lumora::seconds(kHomeRefreshDelay), &kHomeRefreshDelay, "refleshControllerView", [] {
        if (auto home = HomeScreen::tabs())
            home->refleshControllerView();
    });
}

} // namespace

ExistAccountCell::ExistAccountCell(std::string reuseIdentifier)
    : ChosenLookCell(UITableViewCellStyleDefault, std::move(reuseIdentifier))
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    setFrame(CGRectMake(0, 0, width, 30));
    setBackgroundColor(UIColor::clearColor());
    accountLabel = std::make_shared<UILabel>(CGRectMake(10, 5, 200, 20));
    accountLabel->setFont(UIFont::systemFontOfSize(16));
    accountLabel->setTextColor(UIColor::whiteColor());
    accountLabel->setHighlightedTextColor(UIColor::rgb255(80, 80, 80));
    accountLabel->setBackgroundColor(UIColor::clearColor());
    contentView().addSubview(accountLabel);
    setSelectionStyle(UITableViewCellSelectionStyleNone); // the cell shows its own white

    auto line = std::make_shared<UIImageView>(CGRectMake(0, 29, width, 1));
    line->setImage(UIImage::imageNamed("down_line.png"));
    contentView().addSubview(line);
}

// The highlighted label switches to the grey set in the constructor; its normal white would vanish
// on the white background.
void ExistAccountCell::showChosen(bool chosen)
{
    setBackgroundColor(chosen ? UIColor::whiteColor() : UIColor::clearColor());
    accountLabel->setHighlighted(chosen);
}

LoginViewController::LoginViewController() { UIApplication::sharedApplication().setStatusBarHidden(false); }

// Works once a shared pointer owns the screen, which is why targets and delegates are wired in
// viewDidLoad and not in the constructor.
std::shared_ptr<LoginViewController> LoginViewController::self()
{
    return std::static_pointer_cast<LoginViewController>(shared_from_this());
}

void LoginViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("登录");
    // Has to come before the rest: the lines below use the fields and the arrow button it creates.
    buildInterface();

    listTable = std::make_shared<UITableView>(kDropDownFrame);
    listTable->layer().setCornerRadius(3);
    listTable->setBounces(true);
    listTable->setDataSource(self());
    listTable->setDelegate(self());
    // Dark enough under the white names to read them (a light grey left them faint).
    listTable->setBackgroundColor(UIColor::rgb255(120, 112, 104));
    listTable->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    // Added after the fields, so the list lies above them while it opens.
    view()->addSubview(listTable);

    // The most recent name fills the field. With no names there is nothing to drop down, so the
    // arrow goes.
    listArray = LoginHistory::names();
    if (!listArray.empty())
        accountTF->setText(listArray.front());
    else
        downBtn->setHidden(true);
    accountTF->setDelegate(self());
    pwdTF->setDelegate(self());
    hideAivLoadingView();

    // Comes after the history on purpose: a remembered login replaces the name set above, so that
    // name and password belong together.
    if (StoredLogin::isRemembered()) {
        accountTF->setText(StoredLogin::name());
        pwdTF->setText(StoredLogin::password());
    }
}

// The places an interface file would give the fields and buttons.
void LoginViewController::buildInterface()
{
    // Decides the background picture and how low the two partner buttons sit; the fields and main
    // buttons have fixed places.
    const bool tall = DeviceInfo::isIphone5Device();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    // The whole window: no status bar is drawn above the screen.
    const CGFloat height = UIScreen::mainScreen().bounds().size.height;
    view()->setFrame(CGRectMake(0, 0, width, height));
    view()->setBackgroundColor(UIColor::rgb255(244, 238, 230));
    bgImgView = std::make_shared<UIImageView>(CGRectMake(0, 44, width, height - 44));
    bgImgView->setImage(UIImage::imageNamed(tall ? "bgLoginIp5.png" : "bgLogin.png"));
    view()->insertSubview(bgImgView, 0);
    // A touch on the background closes the keyboard and the drop-down.
    auto background = UIButton::buttonWithType(UIButtonTypeCustom);
    background->setFrame(bgImgView->frame());
    // The button lies just above the picture and under everything added later, so it gets the
    // touches that no field or other button takes.
    background->addTarget(self(), &LoginViewController::backgroundTouched, UIControlEventTouchDown);
    view()->insertSubview(background, 1);

    // Makes a field and adds it to the view. The width of 286 leaves 17 points on both sides of a
    // window 320 wide: 17 + 286 + 17.
    auto field = [&](CGFloat y, const char* placeholder, bool secure) {
        auto tf = std::make_shared<UITextField>(CGRectMake(17, y, 286, 40));
        tf->setPlaceholder(placeholder);
        tf->setSecureTextEntry(secure);
        tf->setBorderStyle(UITextBorderStyleRoundedRect);
        view()->addSubview(tf);
        return tf;
    };
    accountTF = field(64, "账号", false);
    pwdTF = field(114, "密码", true);
    downBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    // Covers the right end of the account field: 263 + 40 = 303 = 17 + 286. It is added after the
    // field and so receives the touches there.
    downBtn->setFrame(CGRectMake(263, 64, 40, 40));
    downBtn->setImage(UIImage::imageNamed("down_arrow.png"), UIControlStateNormal);
    downBtn->addTarget(self(), &LoginViewController::downListAct, UIControlEventTouchUpInside);
    view()->addSubview(downBtn);

    // Makes a button with the common look and adds it; the action is a member function, called on
    // this screen.
    auto button = [&](const CGRect& frame, const char* title, void (LoginViewController::*action)(UIButton*)) {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(frame);
        b->setTitle(title, UIControlStateNormal);
        b->setBackgroundImage(UIImage::imageNamed("submitbtnn.png"), UIControlStateNormal);
        b->setBackgroundImage(UIImage::imageNamed("submitbtnp.png"), UIControlStateHighlighted);
        b->addTarget(self(), action, UIControlEventTouchUpInside);
        view()->addSubview(b);
        return b;
    };
    loginBtn = button(CGRectMake(17, 170, 286, 43), "登录", &LoginViewController::loginAction);
    registerBtn = button(CGRectMake(17, 225, 286, 43), "注册", &LoginViewController::registerAct);
    sinaBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    qqBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    sinaBtn->setFrame(CGRectMake(86, tall ? 460 : 380, 44, 44));
    qqBtn->setFrame(CGRectMake(189, tall ? 460 : 380, 44, 44));
    sinaBtn->setTitle("微博", UIControlStateNormal);
    qqBtn->setTitle("QQ", UIControlStateNormal);
    for (const auto& partner : {sinaBtn, qqBtn}) {
        partner->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        partner->setBackgroundColor(UIColor::rgb255(120, 112, 104));
        // Half of the 44 point side, which makes the button a circle.
        partner->layer().setCornerRadius(22);
    }
    sinaBtn->addTarget(self(), &LoginViewController::sinaAction, UIControlEventTouchUpInside);
    qqBtn->addTarget(self(), &LoginViewController::QQAction, UIControlEventTouchUpInside);
    view()->addSubview(sinaBtn);
    view()->addSubview(qqBtn);
}



// Opens or closes the account list. The selected state is set at once, before the animation ends,
// so a second tap during the movement already counts as the opposite request.
void LoginViewController::showDropDown(bool open)
{
    downBtn->setSelected(open);
    UIView::animateWithDuration(kDropDownSeconds, [this, open] {
        // Starts from the closed frame, so closing needs no further change. One name opens 30
        // points and two or more open 62; rows are 32 high, so a third name is reached by
        // scrolling.
        CGRect frame = kDropDownFrame;
        if (open)
            frame.size.height = listArray.size() < 2 ? 30 : 62;
        listTable->setFrame(frame);
        // About half a turn in radians, which points the arrow up.
        downBtn->setTransform(open ? CGAffineTransformMakeRotation(3.14) : CGAffineTransformIdentity);
        // What lies under the list moves down with it, so that the password stays in view.
        const auto below = CGAffineTransformMakeTranslation(0, frame.size.height);
        // With two names the list ends at 105 + 62 = 167 and the password field moves from 114 to
        // 176. Closing translates by 0, which puts all three back. The partner buttons lower down
        // stay where they are.
        for (const auto& moved : {std::static_pointer_cast<UIView>(pwdTF), std::static_pointer_cast<UIView>(loginBtn),
                                  std::static_pointer_cast<UIView>(registerBtn)})
            moved->setTransform(below);
    });
    if (open)
        listTable->reloadData();
}

void LoginViewController::downListAct(UIButton*) { showDropDown(!downBtn->isSelected()); }

int LoginViewController::tableViewNumberOfRowsInSection(UITableView*, int) { return static_cast<int>(listArray.size()); }

std::shared_ptr<UITableViewCell> LoginViewController::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                    const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ExistAccountCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<ExistAccountCell>(kCellIdentifier);
    if (indexPath.row < static_cast<int>(listArray.size()))
        cell->accountLabel->setText(listArray[indexPath.row]);
    return cell;
}

std::optional<CGFloat> LoginViewController::tableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return 32;
}

void LoginViewController::tableViewDidSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    // Guards the access below against a row the array does not have.
    if (indexPath.row >= static_cast<int>(listArray.size()))
        return;
    showDropDown(false);
    const std::string& chosen = listArray[indexPath.row];
    // Compared before the field changes, because a password typed for another name does not fit
    // the chosen one. Picking the name already shown keeps the password.
    if (chosen != accountTF->text())
        pwdTF->setText("");
    accountTF->setText(chosen);
}

void LoginViewController::backgroundTouched(UIButton*)
{
    accountTF->resignFirstResponder();
    pwdTF->resignFirstResponder();
    if (downBtn->isSelected())
        showDropDown(false);
}

// Typing in either field closes the list, which would otherwise keep the password field and
// buttons pushed down.
void LoginViewController::textFieldDidBeginEditing(UITextField*)
{
    if (downBtn->isSelected())
        showDropDown(false);
}

// May be called with no wait showing, and twice in a row: the pointer is cleared after hiding.
void LoginViewController::hideWait()
{
    if (m_hud)
        m_hud->hide(true);
    m_hud = nullptr;
}

void LoginViewController::loginAction(UIButton*)
{
    // Both checks come before anything is sent or shown, and put the cursor into the field that is
    // missing its text.
    if (accountTF->text().empty()) {
        showMessage("请输入账号!");
        accountTF->becomeFirstResponder();
        return;
    }
    if (pwdTF->text().empty()) {
        showMessage("密码不能为空!");
        pwdTF->becomeFirstResponder();
        return;
    }
    // The user's own login takes the place of an automatic one.
    StoredLogin::cancelAutomaticLogin();
    m_hud = AccountScreens::showWait(*view(), "正在登录...", true);
    accountTF->resignFirstResponder();
    pwdTF->resignFirstResponder();
    // The callback holds the screen, so it still exists when the reply comes, even if its view has
    // been removed by then.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "loginWithUserInfo", HttpRequestMethod::packageLogin(accountTF->text(), pwdTF->text(), false, ""),
        [screen = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            screen->hideWait();
            // Set before setUserInfo, since loggedIn reads it there; left over as true from a
            // platform login, it would keep this account from being remembered.
            screen->isThirdWay = false;
            screen->setUserInfo(text, error);
            UserServicesLogic::requestDailySigninWithSuccess({}, {});
        });
}

void LoginViewController::QQAction(UIButton*)
{
    if (!Reachability::isReachable()) {
        showMessage("请先检查您的网络");
        return;
    }
    // Null means there is no such login to use, and the tap does nothing. The object is kept in a
    // member because its answer comes after this method has returned, through the Tecent callbacks
    // and thirdPartLogin.
    QQLogin_auth = PlatformLogins::qq(self());
    if (!QQLogin_auth)
        return;
    // Ends an earlier session first, so the login that follows does not build on it.
    QQLogin_auth->Logout();
    QQLogin_auth->TestShowLogin();
}

void LoginViewController::sinaAction(UIButton*)
{
    // Kept in a member for the same reason as the QQ login; the answer arrives through the
    // SinaWeiBo callbacks.
    sinaLogin_auth = PlatformLogins::weibo(self());
    if (sinaLogin_auth)
        sinaLogin_auth->TestShowLogin();
}

// Second half of a platform login: the partner has named the user, and now the own service is
// asked to log that user in. From the reply on, it takes the same path as an account login.
void LoginViewController::thirdPartLogin(const std::string& openId, const std::string& partner)
{
    StoredLogin::cancelAutomaticLogin();
    m_hud = AccountScreens::showWait(*view(), "正在登录...", true);
    AppHttpRequest::httpPostRequestWithBlock(
        this, "loginWithUserInfo", HttpRequestMethod::packageThirdPartLogin(openId, partner, ""),
        [screen = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            screen->hideWait();
            // On an error the flag keeps its value, which does no harm: setUserInfo then returns
            // before reading it.
            if (!error)
                screen->isThirdWay = true;
            screen->setUserInfo(text, error);
        });
}

// An error is told and ends here, and a reply that is no JSON object ends here silently. A refusal
// and a success both go on to the refresh at the end.
void LoginViewController::setUserInfo(const std::optional<std::string>& reply, const std::optional<Error>& error)
{
    if (error) {
        showMessage(AccountScreens::errorText(*error, "网络连接超时！"));
        return;
    }
    const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
    if (!json.is_object())
        return;
    if (!AccountScreens::isSuccess(json)) {
        showMessage("登录失败，请重试！");
    } else {
        showMessage("登录成功");
        // loggedIn depends on a user record, so a success without a data object skips it. The
        // record and the flag are stored first because loggedIn, and the screens it calls, may
        // read the current user.
        if (const auto* data = jsonObject(json, "data"); data && data->is_object()) {
            HttpResponseParseMethod::fillUserInfo(*data);
            UserInfo::sharedInstance().isThirdWayLogin = isThirdWay;
            loggedIn();
        }
        UserServicesLogic::requestDailySigninWithSuccess({}, {});
    }
    refreshSettingsAndHome();
}

void LoginViewController::loggedIn()
{
    const UserInfo& user = UserInfo::sharedInstance();
    // A platform login has no typed name or password to keep. The history gets the name from the
    // service's record, while the stored login gets the text as typed.
    if (!isThirdWay) {
        StoredLogin::remember(accountTF->text(), pwdTF->text());
        LoginHistory::remember(user.userName);
    }
    // Told before the closing call, which makes the delegate hear loginBackAction second. The
    // delegate is held weakly, so an asking screen that is gone is skipped.
    if (auto d = m_delegate.lock())
        d->loginReloadData();
    leftDrawerButtonPress(nullptr);
    if (auto menu = registeredRefresher("leftMenuViewController"))
        menu->loginReloadData();
    // User 1001 on a device with id abc gets 1001_abc, so one user on two devices has two aliases.
    // The same text goes to the push service and to the own service, and the two have to agree.
    const std::string alias = user.userId + "_" + PushService::openUDID();
    PushService::setAlias(alias);
    AppHttpRequest::httpPostRequestWithBlock(this, "MServices.php", HttpRequestMethod::packageUpdatePlatformWithUUID(alias),
                                             {});
}

void LoginViewController::leftDrawerButtonPress(UIButton*)
{
    if (auto d = m_delegate.lock())
        d->loginBackAction();
    // The animations hold the view by value, so it lasts until the slide has ended and it is
    // removed, even if the screen is released meanwhile.
    auto v = view();
    // Two ways out: down by a whole window height, or off to the right.
    if (isRemoveFromSuperview) {
        const CGFloat screenHeight = UIScreen::mainScreen().bounds().size.height;
        UIView::animateWithDuration(
            0.5, [v, screenHeight] { v->setFrame(CGRectMake(0, screenHeight, v->frame().size.width, v->frame().size.height)); },
            [v](bool) { v->removeFromSuperview(); });
        return;
    }
    CommonAnimation::DisappearFromRight(kSlideSeconds, v, "", shared_from_this(),
                                        [v](const std::string&, bool, void*) { v->removeFromSuperview(); });
}

void LoginViewController::loginReloadData()
{
    // Here loginBackAction comes before loginReloadData, the reverse of loggedIn; a delegate has
    // to cope with both orders.
    leftDrawerButtonPress(nullptr);
    if (auto d = m_delegate.lock())
        d->loginReloadData();
}

void LoginViewController::registerAct(UIButton*)
{
    // Held in the member for as long as it is shown. This screen is both its delegate, which hears
    // of a registration, and its preview, the screen it goes back to.
    m_registerVC = std::make_shared<RegisterViewController>();
    m_registerVC->setDelegate(self());
    m_registerVC->setPreview(self());
    auto v = m_registerVC->view();
    view()->addSubview(v);
    CommonAnimation::AppearFromRight(kSlideSeconds, v, "", shared_from_this(), nullptr);
    accountTF->resignFirstResponder();
    pwdTF->resignFirstResponder();
}

void LoginViewController::backTransformIdentity()
{
    // Nothing to close when no register screen is held.
    if (!m_registerVC)
        return;
    auto v = m_registerVC->view();
    CommonAnimation::DisappearFromRight(kSlideSeconds, v, "", shared_from_this(),
                                        [screen = self(), v](const std::string&, bool, void*) {
                                            // The register screen is released at the end of the
                                            // slide, not at its start, so it still exists while
                                            // its view is moving. The callback holds this screen
                                            // too, as it clears a member of it.
                                            v->removeFromSuperview();
                                            screen->m_registerVC = nullptr;
                                        });
}

std::string LoginViewController::czmPassWord(const std::string& text, int context) const
{
    // Any context other than 0 deciphers, not just 1.
    return context == 0 ? PasswordCipher::encipher(text) : PasswordCipher::decipher(text);
}
