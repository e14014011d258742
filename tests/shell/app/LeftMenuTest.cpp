/*
 * Exercises the side menu inside a drawer on a visible window: its layout, its header for a user
 * and for nobody, the rows that change the centre, and the login and balance traffic with a
 * loopback service. The header is drawn from the shared UserInfo record, which tests fill directly
 * or through replies. Requests are sent by the menu or by the balance refresh, and their answers
 * update that record first and the labels after it. Tests about late answers therefore control
 * when a reply is handled relative to a logout or a newer read.
 */
#include "shell/app/LeftMenuViewController.h"

#include "account/LoginViewController.h"
#include "account/PasswordCipher.h"
#include "account/RegisterViewController.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LMNavigationController.h"
#include "shell/app/LumoraAppDelegate.h"
#include "tests/service/ServiceLoopback.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/PushService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/URLEncoder.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/RequestsStarted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>


namespace {

using namespace lumora;

// The menu as the left side of a root drawer on the window of a running application, with the
// service on the stand-in. Nobody is logged in at first.
class LeftMenuTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        // Avatars come from the image host, so it is directed to the same service as the calls.
        ASSERT_FALSE(ClientConfig::apply("imageHost = " + service.imageHost()));
        UserInfo::sharedInstance().clear();
        // Stored credentials would trigger an automatic login in updateUserInfo, so each test
        // begins without any and stores them itself if needed.
        for (const char* key : {LeftMenuViewController::kIsLoginKey, LeftMenuViewController::kLoginNameKey,
                                LeftMenuViewController::kLoginPasswordKey})
            UserDefaults::standardUserDefaults().removeObjectForKey(key);
        PushService::reset();

        app = std::make_shared<LumoraAppDelegate>();
        UIApplication::sharedApplication().setDelegate(app);
        app->window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        menu = std::make_shared<LeftMenuViewController>();
        // The home screen is obtained from the delegate and not constructed here, so it is the
        // instance that the home row later wraps again.
        home = app->showViewController("lumoraViewController");
        drawer = std::make_shared<LMDrawerController>(std::make_shared<LMNavigationController>(home), menu);
        // The rows are 160 wide with a margin of 10 on either side, which makes the 180 of the
        // drawer.
        drawer->setMaximumLeftDrawerWidth(180);
        app->window->setRootViewController(drawer);
        app->window->makeKeyAndVisible();
        // Opened without animation, so the rows can be tapped at once.
        drawer->openDrawerSide(DrawerSide::Left, false);
    }
    // The user record and the push alias outlive a test, so they are cleared before the base
    // fixture finishes.
    void TearDown() override
    {
        UIApplication::sharedApplication().reset();
        UserInfo::sharedInstance().clear();
        PushService::reset();
        ServiceLoopbackTest::TearDown();
    }

    // Fills the shared record only. It sends nothing and leaves the header alone, so callers
    // follow it with loginReloadData or updateUserInfo.
    static void logIn(const std::string& userId, double coin, double coinSpend)
    {
        UserInfo& user = UserInfo::sharedInstance();
        user.isLogin = true;
        user.userId = userId;
        user.nickName = "晚风听歌";
        user.coin = coin;
        user.coinSpend = coinSpend;
        user.userPhoto = "";
    }
    // Stores the password enciphered, the form in which the menu reads it. Name and password are
    // written whatever the flag says, so a test can tell whether the flag alone holds the login
    // back.
    void storeAccount(bool isLogin)
    {
        auto& defaults = UserDefaults::standardUserDefaults();
        defaults.setBool(isLogin, LeftMenuViewController::kIsLoginKey);
        defaults.setObject("lumora_demo", LeftMenuViewController::kLoginNameKey);
        defaults.setObject(PasswordCipher::encipher("demo1234"), LeftMenuViewController::kLoginPasswordKey);
    }
    // The service calls received (pictures left out), in order.
    std::vector<ReceivedRequest> serviceCalls() const
    {
        // Works on a copy of the received requests, so the filtering leaves the service's own
        // record untouched.
        auto calls = service.requests();
        std::erase_if(calls, [](const ReceivedRequest& r) { return r.path != "/MServices.php"; });
        return calls;
    }
    std::vector<std::string> methodsReceived() const
    {
        std::vector<std::string> methods;
        for (const auto& r : serviceCalls())
            methods.push_back(fieldValue(r.fields, "mtd"));
        return methods;
    }
    // The arguments travel as URL-encoded JSON in a form field. If decoding fails, the text "null"
    // is parsed instead, giving a JSON null whose members compare unequal to the expected strings;
    // the test then fails at its comparison.
    static nlohmann::json argsOf(const ReceivedRequest& request)
    {
        return nlohmann::json::parse(URLEncoder::decode(fieldValue(request.fields, "args")).value_or("null"));
    }
    std::shared_ptr<UIViewController> center() const { return drawer->centerViewController(); }

    std::shared_ptr<LumoraAppDelegate> app;
    std::shared_ptr<LeftMenuViewController> menu;
    std::shared_ptr<UIViewController> home;
    std::shared_ptr<LMDrawerController> drawer;
};

TEST_F(LeftMenuTest, RowsMoveDownToMakeRoomForTheProgrammeCentre)
{
    // Rows are 47 high and follow one another without gaps from 201: 248, 295, 342 and 389.
    EXPECT_EQ(menu->homebtn->frame(), CGRectMake(10, 201, 160, 47));
    EXPECT_EQ(menu->livingstarbtn->frame(), CGRectMake(10, 248, 160, 47));
    EXPECT_EQ(menu->rankingbtn->frame(), CGRectMake(10, 295, 160, 47));
    EXPECT_EQ(menu->topupbtn->frame(), CGRectMake(10, 342, 160, 47));
    EXPECT_EQ(menu->settingbtn->frame(), CGRectMake(10, 389, 160, 47));
    EXPECT_EQ(menu->selectedBtn(), menu->homebtn.get());
    EXPECT_TRUE(menu->homebtn->isSelected());
    EXPECT_EQ(menu->imgView->layer().cornerRadius(), 6);
    // One twelfth has no exact binary form, so the comparison allows for rounding.
    EXPECT_DOUBLE_EQ(menu->circleview->thicknessRatio(), 1.0 / 12);
    EXPECT_EQ(menu->circleview->topColor(), UIColor::colorWithRed(0.342, 1.0, 0.992, 1.0));
    EXPECT_EQ(menu->circleview->bottomColor(), UIColor::colorWithRed(0, 0.518, 1.0, 1.0));
}

TEST_F(LeftMenuTest, HeaderOfALoggedInUser)
{
    // Progress is the amount spent over 1000, but never shown below 0.1: 500 gives 0.5, while 50
    // would give 0.05 and is raised to 0.1, as is 0. The balance is rounded to two decimals, so
    // 99.999 reads 100.00.
    struct Case {
        double coin, coinSpend;  // rich level 0: the next level at 1000 coins spent
        const char* balance;
        double progress;
    } cases[] = {{1234.5, 50, "1234.50", 0.1}, {0, 500, "0.00", 0.5}, {99.999, 0, "100.00", 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        logIn("10001", c.coin, c.coinSpend);
        menu->loginReloadData();
        EXPECT_TRUE(menu->loginbtn->isHidden());
        EXPECT_TRUE(menu->registerbtn->isHidden());
        EXPECT_FALSE(menu->username->isHidden());
        EXPECT_FALSE(menu->starttip->isHidden());
        EXPECT_EQ(menu->username->text(), "晚风听歌");
        EXPECT_EQ(menu->starlabel->text(), c.balance);
        EXPECT_DOUBLE_EQ(menu->circleview->progress(), c.progress);
    }
    UserInfo::sharedInstance().userPhoto = service.imageHost() + "avatar/10001.png";
    menu->loginReloadData();
    // The photo arrives later than the rest of the header. The wait excludes both a missing image
    // and the default picture that stands there until then.
    ASSERT_TRUE(waitFor([&] {
        auto photo = menu->headimgview->image();
        return photo && photo != UIImage::imageNamed(LeftMenuViewController::kDefaultPhoto);
    }));
    keepRender(*app->window, "LeftMenuLoggedIn.png");
}

TEST_F(LeftMenuTest, HeaderOfNobodyDropsTheRechargeHub)
{
    logIn("10001", 5, 5);
    menu->loginReloadData();
    // Places the recharge hub in the registry so that its removal can be observed at the end.
    app->showViewController("lMPayByAllViewController");
    // Clears the record alone; the labels still show the user until viewWillAppear draws the
    // header again.
    UserInfo::sharedInstance().clear();
    menu->viewWillAppear(false);

    EXPECT_FALSE(menu->loginbtn->isHidden());
    EXPECT_FALSE(menu->registerbtn->isHidden());
    for (auto& label : {menu->username, menu->starlabel, menu->starttip})
        EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(menu->username->text(), "");
    EXPECT_EQ(menu->starlabel->text(), "");
    EXPECT_EQ(menu->circleview->progress(), 0);
    EXPECT_EQ(menu->headimgview->image(), UIImage::imageNamed(LeftMenuViewController::kDefaultPhoto));
    EXPECT_FALSE(app->valueForKey("lMPayByAllViewController"));
    keepRender(*app->window, "LeftMenuLoggedOut.png");
}

TEST_F(LeftMenuTest, RowsReplaceTheCentre)
{
    // Without a user, the recharge and profile rows would open the login screen instead of
    // changing the centre.
    logIn("10001", 5, 5);
    menu->loginReloadData();
    // The row is a pointer to member, so the table can name buttons without a menu at hand. key is
    // the registry name of the screen expected in the centre, and dropsUserCenter tells whether
    // choosing the row removes the profile screen from the registry.
    struct Case {
        std::shared_ptr<UIButton> LeftMenuViewController::*row;
        const char* key;
        bool dropsUserCenter;
    } cases[] = {{&LeftMenuViewController::livingstarbtn, "starCenterViewController", false},
                 {&LeftMenuViewController::rankingbtn, "topViewController", true},
                 {&LeftMenuViewController::topupbtn, "lMPayByAllViewController", true},
                 {&LeftMenuViewController::settingbtn, "moreViewController", false},
                 {&LeftMenuViewController::userCenterBtn, "userCenterViewController", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The tap in the round before closed the drawer, and a closed menu cannot be tapped.
        drawer->openDrawerSide(DrawerSide::Left, false);
        // Some rows drop this screen, so it is put back before every tap to make the last check
        // meaningful.
        auto userCenter = app->showViewController("userCenterViewController");
        // The button selected so far: the home row in the first round, then the row of the round
        // before.
        auto* previous = menu->selectedBtn();
        UIButton& row = *(menu.get()->*c.row);
        uitest::tap(row);
        // Lets the closing animation finish, so the drawer reports no open side.
        RunLoop::main().advance(seconds(1));

        EXPECT_EQ(center(), app->valueForKey(c.key));
        EXPECT_EQ(drawer->openSide(), DrawerSide::None);
        EXPECT_EQ(menu->selectedBtn(), &row);
        EXPECT_TRUE(row.isSelected());
        EXPECT_FALSE(previous->isSelected());
        EXPECT_EQ(app->valueForKey("userCenterViewController") == nullptr, c.dropsUserCenter);
    }
}

TEST_F(LeftMenuTest, HomeWrapsTheKeptHomeScreenAnew)
{
    app->showViewController("userCenterViewController");
    // Both wrappers are kept alive, so the second cannot appear equal to the first by being placed
    // at a freed address.
    std::shared_ptr<LMNavigationController> wrappers[2];
    for (auto& wrapper : wrappers) {
        drawer->openDrawerSide(DrawerSide::Left, false);
        uitest::tap(*menu->homebtn);
        RunLoop::main().advance(seconds(1));
        wrapper = std::dynamic_pointer_cast<LMNavigationController>(center());
        ASSERT_TRUE(wrapper);
        // Only the navigation controller is new; the home screen inside it is the one created in
        // the setup.
        EXPECT_EQ(wrapper->viewControllers().front(), home);
    }
    EXPECT_NE(wrappers[0], wrappers[1]);
    EXPECT_FALSE(app->valueForKey("userCenterViewController"));
}

// The login screen that each of these opens lies over the window, so they are pressed in code.
TEST_F(LeftMenuTest, RowsThatNeedAUserShowTheLoginInstead)
{
    // Brings the header into its logged-out state, where the login button is visible; the recharge
    // row depends on that, as the end of the test shows.
    menu->loginReloadData();
    const auto centre = center();
    using Action = void (LeftMenuViewController::*)(UIButton*);
    struct Case {
        const char* name;
        Action action;
        UIButton* sender;
    } cases[] = {{"recharge", &LeftMenuViewController::actionTopUp, menu->topupbtn.get()},
                 {"own profile", &LeftMenuViewController::actionUserCenter, menu->userCenterBtn.get()},
                 {"login", &LeftMenuViewController::actionLogin, menu->loginbtn.get()}};
    std::shared_ptr<UIViewController> previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (menu.get()->*c.action)(c.sender);
        auto login = std::dynamic_pointer_cast<LoginViewController>(app->valueForKey("loginViewController"));
        ASSERT_TRUE(login);
        // Holding the previous screen keeps the comparison by address valid: each action must
        // build a login screen of its own.
        EXPECT_NE(login, previous);
        EXPECT_EQ(login->delegate(), menu);
        // A row that leads to the login is not marked as selected, and the centre stays as it was.
        EXPECT_EQ(menu->selectedBtn(), menu->homebtn.get());
        EXPECT_EQ(center(), centre);
        previous = login;
    }

    // With the login button hidden the recharge row offers nothing.
    menu->loginbtn->setHidden(true);
    menu->actionTopUp(menu->topupbtn.get());
    EXPECT_EQ(app->valueForKey("loginViewController"), previous);
}

TEST_F(LeftMenuTest, RegisterIsPresentedFromTheDrawer)
{
    menu->loginReloadData();
    uitest::tap(*menu->registerbtn);
    // The drawer, not the menu, must be the presenter, so the screen is looked up there.
    auto screen = std::dynamic_pointer_cast<RegisterViewController>(drawer->presentedViewController());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->animated);
    EXPECT_TRUE(screen->isRemoveFromSuperview);
}

TEST_F(LeftMenuTest, StartUpLogsInAgainWithTheStoredAccount)
{
    storeAccount(true);
    menu->updateUserInfo();
    // Waits for at least three calls and then settles, so that a fourth would have arrived before
    // the exact count is checked.
    ASSERT_TRUE(waitFor([&] { return serviceCalls().size() >= 3; }));
    settle();

    // The login comes first; the two calls its reply starts travel side by side, in either order.
    auto methods = methodsReceived();
    ASSERT_EQ(methods.size(), 3u);
    EXPECT_EQ(methods[0], "MobileService.UserService.loginWithUserInfo");
    // The order of the last two is open, so they are sorted by name while the login keeps its
    // place at the front. "MobileService" sorts before "Subscribe".
    std::sort(methods.begin() + 1, methods.end());
    EXPECT_EQ(methods[1], "MobileService.UserService.getRecordStatus");
    EXPECT_EQ(methods[2], "Subscribe.PushSubscribeService.updatePlatform");
    const auto requests = serviceCalls();
    auto login = argsOf(requests[0]);
    EXPECT_EQ(login["userName"], "lumora_demo");
    // The stored password was enciphered, so the plain text here shows that the menu deciphers it
    // before sending.
    EXPECT_EQ(login["password"], "demo1234");
    EXPECT_EQ(login["isAutoLogin"], "0");
    EXPECT_EQ(login["code"], "");

    const UserInfo& user = UserInfo::sharedInstance();
    EXPECT_EQ(user.userId, "10001");
    EXPECT_EQ(user.halvaneId, "h20140001");
    EXPECT_DOUBLE_EQ(user.coin, 1280);
    EXPECT_EQ(user.richLevel, 3);
    EXPECT_EQ(user.fansCount, 12);
    EXPECT_EQ(ServerInfo::sharedInstance().connectedUserId, "10001");
    // The header was not reloaded by the test; the login's reply did that.
    EXPECT_EQ(menu->username->text(), "晚风听歌");
    EXPECT_EQ(menu->starlabel->text(), "1280.00");
    EXPECT_TRUE(menu->loginbtn->isHidden());

    // Joins the user's id and the device's identifier with an underscore. The push service and the
    // updatePlatform call must receive the same value.
    const std::string alias = "10001_" + PushService::openUDID();
    EXPECT_EQ(PushService::alias(), alias);
    // Searched by method because either of the two later calls may have arrived first.
    const auto update = std::find_if(requests.begin(), requests.end(), [](const ReceivedRequest& r) {
        return fieldValue(r.fields, "mtd") == "Subscribe.PushSubscribeService.updatePlatform";
    });
    ASSERT_NE(update, requests.end());
    auto platform = argsOf(*update);
    EXPECT_EQ(platform["uuid"], alias);
    EXPECT_EQ(platform["platform"], "2");
}

TEST_F(LeftMenuTest, StartUpWithoutAStoredLoginAsksNothing)
{
    // A name and a password are present, so it is the false flag that holds the login back.
    storeAccount(false);
    menu->updateUserInfo();
    settle();
    EXPECT_TRUE(service.requests().empty());
    EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
}

TEST_F(LeftMenuTest, ARefusedAutomaticLoginLeavesTheHeaderLoggedOutAndSaysSo)
{
    storeAccount(true);
    // Replaces only the password, so the service knows the account but refuses it.
    UserDefaults::standardUserDefaults().setObject(PasswordCipher::encipher("wrong"), LeftMenuViewController::kLoginPasswordKey);
    menu->loginReloadData();
    menu->updateUserInfo();
    ASSERT_TRUE(service.waitForRequests(1, kExchangeWait));
    settle();
    // One request means that the refused login was not repeated and that none of the calls
    // following a successful one were sent.
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
    EXPECT_FALSE(menu->loginbtn->isHidden());
    EXPECT_EQ(PushService::alias(), "");
    EXPECT_TRUE(uitest::findByText(*app->window, "登录失败，请重试！\n用户名或密码错误"))
        << "the user is told why, not left logged out silently";
}

TEST_F(LeftMenuTest, ALoggedInUserIsRefreshedFromTheirRecord)
{
    logIn("20001", 0, 0);
    menu->updateUserInfo();
    // The nickname set by logIn differs from the one in the service's record, so the change marks
    // the moment at which the reply has been applied.
    ASSERT_TRUE(waitFor([] { return UserInfo::sharedInstance().nickName == "小鹿唱歌"; }));
    const auto requests = serviceCalls();
    ASSERT_FALSE(requests.empty());
    // For a user already logged in, the record is read by id and no credentials are sent.
    EXPECT_EQ(fieldValue(requests[0].fields, "mtd"), "MobileService.UserService.getUserInfo");
    EXPECT_EQ(argsOf(requests[0])["userId"], "20001");
    EXPECT_EQ(UserInfo::sharedInstance().starLevel, 1) << "the level the lists give him";
    // The balance was 0 before, so this figure comes from the record and shows that the header was
    // redrawn.
    EXPECT_EQ(menu->starlabel->text(), "56.00");
    EXPECT_EQ(PushService::alias(), "20001_" + PushService::openUDID());
}

TEST_F(LeftMenuTest, ARecordArrivingAfterALogoutIsDropped)
{
    logIn("20001", 0, 0);
    menu->updateUserInfo();
    // The logout happens while the read is still out, before the main loop has had a turn to apply
    // the reply.
    UserInfo::sharedInstance().clear();
    // The request must have reached the service, and settle() must let its reply through, before
    // the unchanged state proves anything.
    ASSERT_TRUE(service.waitForRequests(1, kExchangeWait));
    settle();
    EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
    EXPECT_EQ(PushService::alias(), "");
}

// The balance refreshed after a spend shows in the menu already open; a refresh answered after
// its user logged out logs nobody in again.
TEST_F(LeftMenuTest, TheBalanceRefreshedAfterASpendShowsInTheOpenMenu)
{
    logIn("10001", 1280, 0);
    menu->loginReloadData();
    ASSERT_EQ(menu->starlabel->text(), "1280.00");
    // Changes the balance at the service alone; the client learns of it through the refresh.
    service.wallets().set("10001", 780);
    refreshBalanceAfterChange();
    EXPECT_TRUE(waitFor([&] { return menu->starlabel->text() == "780.00"; }));

    // Requests already received are counted first, so the wait below is for the second refresh and
    // not for the first.
    const size_t asked = service.requests().size();
    const RequestsStarted started;
    refreshBalanceAfterChange();
    // The user is gone between the question and its answer, so the completion finds nobody to
    // update.
    UserInfo::sharedInstance().clear();
    ASSERT_TRUE(service.waitForRequests(asked + 1, kExchangeWait));
    ASSERT_TRUE(started.waitUntilHandled()) << "the reply reached its completion";
    EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
}

// The menu's read leaves first but its answer, 1280 coins, is held on the way back; the read a
// spend asks for meanwhile leaves once it has come, so that the menu ends on the spend's 780.
TEST_F(LeftMenuTest, AReadAskedWhileAnOlderIsOutEndsOnTheNewerBalance)
{
    logIn("10001", 1280, 0);
    menu->loginReloadData();
    // The older answer is fixed at 1280 so that it contradicts the wallet set later.
    service.setRawReply("/MServices.php",
                        {200, R"({"status":1,"data":{"userId":"10001","nickName":"晚风听歌","coin":1280}})"});
    // Holds back just the first getUserInfo reply; the read asked for by the spend passes freely.
    HeldReplies late(service, HeldReplies::first(HeldReplies::method("MobileService.UserService.getUserInfo")));
    menu->updateUserInfo();
    ASSERT_TRUE(late.waitUntilHeld());
    // The held reply is already made, so lifting the override affects later reads alone, and these
    // are answered from the wallet.
    service.clearOverrides();

    service.wallets().set("10001", 780);
    refreshBalanceAfterChange();
    // The refresh was requested while the older read was out. Once 1280 has been handled the newer
    // read can leave, which makes 780 the last value written.
    ASSERT_TRUE(late.releaseAndWaitUntilHandled());
    ASSERT_TRUE(waitFor([&] { return menu->starlabel->text() == "780.00"; }));
    // The shared record must agree with the label, since other screens read the balance from
    // there.
    EXPECT_EQ(UserInfo::sharedInstance().coin, 780);
    keepRender(*app->window, "LeftMenuAfterALateOlderBalance.png");
}

TEST_F(LeftMenuTest, RepliesWithoutADataObjectChangeNothing)
{
    // Covers text that is not JSON, a top-level array, a missing data member, and data that is a
    // string or an array. The array even holds a userId, which must not be picked up.
    for (const char* reply : {"not json", "[1]", R"({"status":1})", R"({"status":1,"data":"x"})",
                              R"({"status":1,"data":[{"userId":"7"}]})"}) {
        SCOPED_TRACE(reply);
        // Handed straight to the method that takes a reply, so no request is expected at all.
        menu->setUserInfo(reply);
        EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
        EXPECT_EQ(PushService::alias(), "");
    }
    // Gives a follow-up call, such as the push registration after a good login, the chance to show
    // itself.
    settle();
    EXPECT_TRUE(service.requests().empty());
}

} // namespace
