// Accounts against the stand-in service: register, log in again with the remembered account,
// change the password, log out and in with the new one, as the screens of the running
// application do it.
#include "platform/net/ErrorTexts.h"
#include "account/LoginViewController.h"
#include "account/ModifyPasswordViewController.h"
#include "account/RegisterViewController.h"
#include "home/LumoraViewController.h"
#include "tests/shell/app/AccountsAppTest.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/RequestsStarted.h"
#include "tools/standin/AccountsDesk.h"

#include "platform/foundation/RunLoop.h"
#include "service/HttpResponseParseMethod.h"
#include "service/ServerInfo.h"
#include "shell/ui/LeftMenuActions.h"

#include "platform/ui/testing/ColourContrast.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/ClientConfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utility>

namespace {

using namespace lumora;
using uitest::contrastRatio;
using uitest::kReadableContrast;

// Records what the login screen tells the screen that asked for it.
class AskingScreen : public LoginRefresh {
public:
    void loginReloadData() override { heard.push_back("loginReloadData"); }
    void loginBackAction() override { heard.push_back("loginBackAction"); }
    // Kept in order, because the order differs: a login reports loginReloadData and then
    // loginBackAction, a registration the other way round.
    std::vector<std::string> heard;
};

class AccountsLoopbackTest : public AccountsAppTest {
protected:
    // Goes through the delegate as the application does, then picks up the controller the delegate
    // keeps under its key. Calling view() loads the screen, as in UIKit, before a test touches its
    // fields.
    std::shared_ptr<LoginViewController> openLogin()
    {
        app->showLoginView(asking);
        auto login = std::dynamic_pointer_cast<LoginViewController>(app->valueForKey("loginViewController"));
        login->view();
        return login;
    }
    // The vendor's app hands its answer back by opening ours.
    bool openedWith(const std::string& url) { return app->applicationHandleOpenURL(&UIApplication::sharedApplication(), url); }
    bool shows(UIView& view, const std::string& text) { return uitest::findByText(view, text) != nullptr; }
    // Registers "newcomer" (password "first666") from the login screen, with the captcha shown.
    void registerNewcomer()
    {
        // An ASSERT in this helper only leaves the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        auto login = openLogin();
        login->registerAct(nullptr);
        auto reg = login->registerVC();
        ASSERT_TRUE(reg);
        ASSERT_TRUE(waitFor([&] { return !service.accounts().issuedCaptcha("register").empty(); }));
        reg->userNameTF->setText("newcomer");
        reg->pwdTF->setText("first666");
        reg->confimPswField->setText("first666");
        reg->dentifyCode->setText(service.accounts().issuedCaptcha("register"));
        reg->registerAction(nullptr);
        ASSERT_TRUE(waitFor([] { return UserInfo::sharedInstance().isLogin; }));
    }

    // One listener serves a whole test, so its record grows over several logins unless the test
    // clears it.
    std::shared_ptr<AskingScreen> asking = std::make_shared<AskingScreen>();
};

TEST_F(AccountsLoopbackTest, RegisterThenLogInAgainChangeThePasswordAndLogInWithTheNewOne)
{
    // Registration from the login screen.
    ASSERT_NO_FATAL_FAILURE(registerNewcomer());
    EXPECT_EQ(UserInfo::sharedInstance().userName, "newcomer");
    EXPECT_EQ(UserInfo::sharedInstance().coin, AccountsDesk::kRegistrationGrant);
    EXPECT_EQ(asking->heard, (std::vector<std::string>{"loginBackAction", "loginReloadData"}));
    EXPECT_EQ(LoginHistory::names(), std::vector<std::string>{"newcomer"});
    EXPECT_EQ(StoredLogin::password(), "first666");
    // Nobody else on the machine reads the stored login back.
    for (const auto& file : {LoginHistory::path(), UserDefaults::standardUserDefaults().path()}) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
        // The mask keeps only the permission bits and drops the file type: 0600 lets the owner
        // alone read and write, and 0700 closes the folder to others too.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
        ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << file.parent_path();
    }

    // The next launch: a fresh process state, the login screen ready with the remembered account.
    UserInfo::sharedInstance().clear();
    // Only UserInfo was cleared; the stored login and the history remain and must fill the fields
    // below. The record is emptied so that the next check sees this login alone.
    asking->heard.clear();
    auto login = openLogin();
    EXPECT_EQ(login->accountTF->text(), "newcomer");
    EXPECT_EQ(login->pwdTF->text(), "first666");
    login->loginAction(nullptr);
    ASSERT_TRUE(waitFor([] { return UserInfo::sharedInstance().isLogin; }));
    EXPECT_EQ(asking->heard, (std::vector<std::string>{"loginReloadData", "loginBackAction"}));
    // Logging in ties the push alias to the user on this device, as the user id, an underscore and
    // the device's identifier.
    EXPECT_EQ(PushService::alias(), UserInfo::sharedInstance().userId + "_" + PushService::openUDID());

    // The password change keeps the remembered password current.
    auto change = std::dynamic_pointer_cast<ModifyPasswordViewController>(app->showViewController("modifyPasswordViewController"));
    // The screen is not presented in a window here, so the test makes the calls that appearing
    // would make.
    change->view();
    change->viewDidAppear(false);
    // The enabled button is the sign that a captcha has been issued; only then is the code for
    // "reset" read below.
    ASSERT_TRUE(waitFor([&] { return change->verifyCodeBtn->isEnabled(); }));
    change->oldPasswordTextField->setText("first666");
    change->newpasswordTextField->setText("second77");
    change->comfirmField->setText("second77");
    change->verifyCodeTextField->setText(service.accounts().issuedCaptcha("reset"));
    change->actionSubmit(nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(*change->view(), "修改密码成功!"); }));
    // The remembered password is replaced by the change itself, without another login in between.
    EXPECT_EQ(StoredLogin::password(), "second77");

    // Log out, then in by hand with the new password.
    auto home = std::dynamic_pointer_cast<LumoraViewController>(app->showViewController("lumoraViewController"));
    home->view();
    // Moves off the home tab first; otherwise curSelIndex would be 0 already and the check after
    // the log-out would prove nothing.
    home->actionFollowPage(home->followBtn.get());
    auto settings = std::dynamic_pointer_cast<MoreViewController>(app->showViewController("moreViewController"));
    // With a user logged in, this action of the settings screen logs out.
    settings->actionOpt();
    EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
    EXPECT_EQ(home->curSelIndex, 0) << "the log-out goes back to the home tab";
    EXPECT_TRUE(home->mainPageView.lock());
    // Logging out forgets the stored password but not the history, so the name is still offered
    // while the password must be typed again.
    EXPECT_FALSE(StoredLogin::isRemembered());
    login = openLogin();
    EXPECT_EQ(login->accountTF->text(), "newcomer") << "the history stays";
    login->pwdTF->setText("second77");
    login->loginAction(nullptr);
    ASSERT_TRUE(waitFor([] { return UserInfo::sharedInstance().isLogin; }));
}

TEST_F(AccountsLoopbackTest, ATakenNameAndAWrongCaptchaAreRefused)
{
    auto login = openLogin();
    login->registerAct(nullptr);
    auto reg = login->registerVC();
    ASSERT_TRUE(waitFor([&] { return !service.accounts().issuedCaptcha("register").empty(); }));
    // Kept to make a code that is certainly different from it and to notice when a new one has
    // been issued.
    const std::string first = service.accounts().issuedCaptcha("register");
    reg->userNameTF->setText("lumora_demo");
    reg->pwdTF->setText("whatever1");
    reg->confimPswField->setText("whatever1");
    reg->dentifyCode->setText(first);
    reg->registerAction(nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(*reg->view(), "用户名已存在"); }));
    RunLoop::main().advance(std::chrono::seconds(1));
    keepRender(*app->window, "RegisterTakenName.png");

    reg->userNameTF->setText("fresh_name");
    // Uses "0000", or "1111" if the captcha happened to be "0000", so the code never matches it by
    // chance.
    reg->dentifyCode->setText(first == "0000" ? "1111" : "0000");
    reg->registerAction(nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(*reg->view(), "验证码错误"); }));
    EXPECT_EQ(reg->dentifyCode->text(), "") << "a wrong captcha is cleared and a new one asked for";
    // The new captcha comes with a request of its own, after the refusal is already on the screen,
    // so it has to be waited for.
    ASSERT_TRUE(waitFor([&] { return service.accounts().issuedCaptcha("register") != first; }));
    EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
    EXPECT_TRUE(LoginHistory::names().empty());
}

TEST_F(AccountsLoopbackTest, PlatformLoginsFillTheUserAndLeaveTheRememberedAccount)
{
    // An account is remembered beforehand to show that a platform login does not overwrite it.
    StoredLogin::remember("lumora_demo", "demo1234");
    auto login = openLogin();
    login->QQAction(nullptr);
    // QQAction only starts the login; it is completed by the URL with the token and open id that
    // the vendor's app would open.
    ASSERT_TRUE(openedWith(QQOAuth::authorizationURL(ClientConfig::qqAppId(), "qq-token", "QQ-OPEN-1", 3600)));
    ASSERT_TRUE(waitFor([] { return UserInfo::sharedInstance().isLogin; }));
    EXPECT_EQ(UserInfo::sharedInstance().userId, "10002");
    EXPECT_TRUE(UserInfo::sharedInstance().isThirdWayLogin);
    EXPECT_EQ(StoredLogin::name(), "lumora_demo") << "the account login stays remembered";
    // Platform logins add no name to the history, which lists accounts that logged in with a
    // password.
    EXPECT_TRUE(LoginHistory::names().empty());
    EXPECT_EQ(asking->heard, (std::vector<std::string>{"loginReloadData", "loginBackAction"}));

    // Weibo: a first login makes a user; the stored authorisation finds it again at once.
    std::string weiboUser;
    // The first round has no authorisation and goes through the vendor's app; the second must get
    // by with the one the first round stored.
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh" : "stored");
        // Logs out on this side only: clear() leaves the Weibo authorisation in place for the
        // second round.
        UserInfo::sharedInstance().clear();
        const int asked = SinaWeibo::logInCount();
        login = openLogin();
        login->sinaAction(nullptr);
        // The count rises by one when the vendor is asked. In the second round it must stay the
        // same, and no URL is opened.
        EXPECT_EQ(SinaWeibo::logInCount(), asked + (fresh ? 1 : 0));
        if (fresh)
            ASSERT_TRUE(openedWith(SinaWeibo::authorizationURL(ClientConfig::weiboAppKey(), "wb-token", "WB-9", 3600)));
        ASSERT_TRUE(waitFor([] { return UserInfo::sharedInstance().isLogin; }));
        if (fresh)
            weiboUser = UserInfo::sharedInstance().userId;
        // Says something only in the second round, where the same Weibo account must lead to the
        // same user and not make another.
        EXPECT_EQ(UserInfo::sharedInstance().userId, weiboUser);
        EXPECT_EQ(UserInfo::sharedInstance().userName, "wb_" + weiboUser);
    }
}

TEST_F(AccountsLoopbackTest, ACancelledPlatformLoginChangesNothing)
{
    auto login = openLogin();
    login->sinaAction(nullptr);
    ASSERT_TRUE(openedWith(SinaWeibo::authorizationFailureURL(ClientConfig::weiboAppKey(), "cancel")));
    // Nothing visible marks the end of a cancelled login, so whatever is under way gets time to
    // finish before the test checks that nothing changed.
    settle();
    EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
    EXPECT_TRUE(asking->heard.empty());
    // A view without a superview would have been taken off the screen.
    EXPECT_TRUE(login->view()->superview()) << "the screen stays";
}

TEST_F(AccountsLoopbackTest, TheDropDownOffersTheNamesThatLoggedInHere)
{
    EXPECT_TRUE(openLogin()->downBtn->isHidden()) << "no history";
    // One name gives a list 30 high, two give 62, so the second row adds 32.
    for (auto [names, height] : {std::pair{std::vector<std::string>{"amber"}, 30}, {{"amber", "bo"}, 62}}) {
        std::filesystem::remove(LoginHistory::path());
        // The name remembered last is listed first, so the names go in from the back: "bo" and
        // then "amber" puts "amber" in row 0 and in the account field.
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            LoginHistory::remember(*it);
        auto login = openLogin();
        EXPECT_EQ(login->accountTF->text(), "amber");
        login->pwdTF->setText("typed");
        login->downListAct(nullptr);
        // The height is read only after the clock has moved on, so that an animated opening or
        // closing would be over. The same holds for the later readings.
        RunLoop::main().advance(std::chrono::seconds(5));
        EXPECT_EQ(login->listTable->frame().size.height, height);
        login->tableViewDidSelectRowAtIndexPath(login->listTable.get(), {0, 0});
        // Choosing the name already in the field keeps the typed password; choosing another one
        // empties it, as the end of this test shows.
        EXPECT_EQ(login->pwdTF->text(), "typed") << "the name shown was chosen again";
        RunLoop::main().advance(std::chrono::seconds(5));
        EXPECT_EQ(login->listTable->frame().size.height, 0);
        // Opened again, because the choice above has closed the list.
        login->downListAct(nullptr);
        login->backgroundTouched(nullptr);
        RunLoop::main().advance(std::chrono::seconds(5));
        EXPECT_EQ(login->listTable->frame().size.height, 0) << "a touch on the background closes it";
    }
    // The history of the last round, "amber" and "bo", is still stored, so the list has the second
    // row used below.
    auto login = openLogin();
    login->downListAct(nullptr);
    RunLoop::main().advance(std::chrono::seconds(5));
    keepRender(*app->window, "LoginDropDown.png");
    // A row under the finger turns white with its name grey; either way the name reads.
    auto row = std::dynamic_pointer_cast<ExistAccountCell>(login->listTable->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(row);
    // At rest the name is measured against the table's colour; while touched, against the row's
    // own white.
    EXPECT_GE(contrastRatio(row->accountLabel->textColor(), login->listTable->backgroundColor()), kReadableContrast);
    row->setHighlighted(true);
    EXPECT_EQ(row->backgroundColor(), UIColor::whiteColor());
    EXPECT_TRUE(row->accountLabel->isHighlighted());
    EXPECT_GE(contrastRatio(row->accountLabel->highlightedTextColor(), row->backgroundColor()), kReadableContrast);
    keepRender(*app->window, "LoginDropDownRowTouched.png");
    row->setHighlighted(false);
    EXPECT_FALSE(row->accountLabel->isHighlighted());
    login->pwdTF->setText("typed");
    login->tableViewDidSelectRowAtIndexPath(login->listTable.get(), {0, 1});
    EXPECT_EQ(login->accountTF->text(), "bo");
    // The password typed for "amber" must not stay beside the name "bo".
    EXPECT_EQ(login->pwdTF->text(), "");
}

// A login asked for where the status bar was hidden (a live room) shows it again.
TEST_F(AccountsLoopbackTest, TheLoginScreenShowsTheStatusBar)
{
    UIApplication::sharedApplication().setStatusBarHidden(true);
    openLogin();
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
}

TEST_F(AccountsLoopbackTest, TheHistoryKeepsTheServicesSpellingAndARefusalStoresNothing)
{
    auto login = openLogin();
    // Differs from the account's own spelling only in case, which the service accepts.
    login->accountTF->setText("LUMORA_Demo");
    login->pwdTF->setText("wrong");
    login->loginAction(nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(*login->view(), "用户名或密码错误"); }));
    // A login is remembered only once the service has accepted it, and the asking screen hears
    // nothing of a refusal.
    EXPECT_FALSE(StoredLogin::isRemembered());
    EXPECT_TRUE(asking->heard.empty());

    login->pwdTF->setText("demo1234");
    login->loginAction(nullptr);
    ASSERT_TRUE(waitFor([] { return UserInfo::sharedInstance().isLogin; }));
    EXPECT_EQ(StoredLogin::name(), "LUMORA_Demo") << "as typed";
    EXPECT_EQ(LoginHistory::names(), std::vector<std::string>{"lumora_demo"}) << "as the service spells it";
}

// Whichever screen asked for the login, the home rebuilds its follow tab a tenth of a second
// after the answer, so that it lists the stars of the user now logged in.
TEST_F(AccountsLoopbackTest, ALoginRebuildsTheHomesFollowTab)
{
    auto home = std::dynamic_pointer_cast<LumoraViewController>(app->showViewController("lumoraViewController"));
    home->view();
    home->actionFollowPage(home->followBtn.get());
    // Holding the old view keeps it alive, so a rebuilt one cannot get the same address and pass
    // for it in the comparison below.
    const auto before = home->followView.lock();
    // Makes sure the tab starts out with its notice for users not logged in; otherwise finding it
    // hidden at the end would prove nothing.
    ASSERT_FALSE(before->m_notLoginView->isHidden());
    auto login = openLogin();
    login->accountTF->setText("lumora_demo");
    login->pwdTF->setText("demo1234");
    login->loginAction(nullptr);
    ASSERT_TRUE(waitFor([] { return UserInfo::sharedInstance().isLogin; }));
    // The answer alone changes nothing yet: the rebuild waits for the run loop's clock, which the
    // next line moves by exactly the delay.
    EXPECT_EQ(home->followView.lock(), before);
    RunLoop::main().advance(seconds(0.1));
    const auto after = home->followView.lock();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->m_notLoginView->isHidden());
}

// The automatic login with the remembered account is still on its way when the user logs in
// by hand as someone else: its late answer changes neither the user nor the session.
TEST_F(AccountsLoopbackTest, ALateAutomaticLoginYieldsToALoginByHand)
{
    StoredLogin::remember("lumora_demo", "demo1234");
    // Only the first matching reply is held. The login by hand calls the same service method and
    // must get through while the automatic one waits.
    HeldReplies held(service, HeldReplies::first(HeldReplies::method("MobileService.UserService.loginWithUserInfo")));
    LeftMenuActions::current()->updateUserInfo();
    // The automatic request has to reach the service before the login by hand starts, or the hold
    // would catch the wrong one of the two.
    ASSERT_TRUE(held.waitUntilHeld());

    auto login = openLogin();
    login->accountTF->setText("xiaolu_sings");
    login->pwdTF->setText("xiaolu123");
    login->loginAction(nullptr);
    ASSERT_TRUE(waitFor([&] { return UserInfo::sharedInstance().isLogin; }));
    // Waits until the client has dealt with the late answer, so the checks below see whatever it
    // did.
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    EXPECT_EQ(UserInfo::sharedInstance().userName, "xiaolu_sings");
    // The session must belong to the same user as the record; a late answer that changed only one
    // of them would leave the two apart.
    EXPECT_EQ(ServerInfo::sharedInstance().connectedUserId, UserInfo::sharedInstance().userId);
    EXPECT_EQ(StoredLogin::name(), "xiaolu_sings");
}

// A read of the balance (the store's, the card page's) leaves, then the user logs out and logs in
// again or registers someone new while its answer, the figure before, is held on the way back.
// The late answer lands on neither the new figure nor the session.
TEST_F(AccountsLoopbackTest, AReadOfTheAccountBeforeLandsOnNoLaterLogin)
{
    auto& user = UserInfo::sharedInstance();
    auto logIn = [&] {
        // Made before the login so that it counts the requests the login sets off. Waiting for
        // them at the end keeps a leftover request from being caught by the hold set up later.
        const RequestsStarted started;
        auto login = openLogin();
        login->accountTF->setText("lumora_demo");
        login->pwdTF->setText("demo1234");
        login->loginAction(nullptr);
        ASSERT_TRUE(waitFor([&] { return user.isLogin; }));
        ASSERT_TRUE(started.waitUntilHandled());
    };
    for (const bool registering : {false, true}) {
        SCOPED_TRACE(registering ? "a registration" : "a login");
        ASSERT_NO_FATAL_FAILURE(logIn());
        ASSERT_EQ(user.userId, "10001");
        // 4321 is a figure the account has nowhere else, so finding it later would betray the late
        // answer.
        service.setRawReply("/MServices.php",
                            {200, R"({"status":1,"data":{"userId":"10001","userName":"lumora_demo","coin":4321}})"});
        HeldReplies late(service, HeldReplies::first(HeldReplies::method("MobileService.UserService.getUserInfo")));
        HttpResponseParseMethod::GetUserInfo(user.userId, nullptr);
        ASSERT_TRUE(late.waitUntilHeld());
        // The held reply already carries 4321. The override must go now, or the logins that follow
        // would be answered with it too.
        service.clearOverrides();

        settings->actionOpt();
        ASSERT_FALSE(user.isLogin);
        // Changed while the read is held, so the answer on its way is out of date even when the
        // same user logs in again.
        service.wallets().set("10001", 780);
        if (registering)
            ASSERT_NO_FATAL_FAILURE(registerNewcomer());
        else
            ASSERT_NO_FATAL_FAILURE(logIn());
        const std::string userId = user.userId;
        const double coins = user.coin;
        // If the new login showed 4321 already, the unchanged figure checked below would prove
        // nothing.
        ASSERT_NE(coins, 4321);
        ASSERT_TRUE(late.releaseAndWaitUntilHandled());
        // After a login the user id is the same as before, so an id check alone could not tell the
        // old answer from a new one; after a registration the id differs as well.
        EXPECT_EQ(user.userId, userId);
        EXPECT_EQ(user.coin, coins);
        EXPECT_EQ(ServerInfo::sharedInstance().connectedUserId, userId);
        // Logs out for the next round, where logIn() waits for isLogin and would otherwise find it
        // true at once.
        settings->actionOpt();
    }
}

// A reply the client cannot read is told as the time-out it amounts to, in the user's language.
TEST_F(AccountsLoopbackTest, AnUnreadableReplyIsToldAsATimeOut)
{
    // The status is 200, so the exchange itself succeeds and only reading the body as JSON fails.
    service.setRawReply("/MServices.php", RawReply{200, "<html>busy</html>", "text/html"});
    auto login = openLogin();
    login->accountTF->setText("lumora_demo");
    login->pwdTF->setText("demo1234");
    login->loginAction(nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(*login->view(), "网络连接超时！"); }));
    // The internal wording for an unreadable reply must not reach the user.
    EXPECT_FALSE(shows(*login->view(), lumora::unreadableReplyText()));
    EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
}

TEST_F(AccountsLoopbackTest, EmptyFieldsSendNothing)
{
    auto login = openLogin();
    login->loginAction(nullptr);
    // Read without waiting, because the refusal happens inside the call itself. The account is
    // checked before the password, so with both empty only this message appears and its field gets
    // the focus.
    EXPECT_TRUE(shows(*login->view(), "请输入账号!"));
    EXPECT_TRUE(login->accountTF->isFirstResponder());
    login->accountTF->setText("someone");
    login->loginAction(nullptr);
    EXPECT_TRUE(shows(*login->view(), "密码不能为空!"));
    // Gives a request that was sent after all the time to reach the service before the list is
    // checked.
    settle();
    // Counts from the start of the test, so merely opening the login screen must not send anything
    // either.
    EXPECT_TRUE(service.requests().empty());
}

} // namespace
