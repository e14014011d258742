// The settings list in the root drawer, its right-panel sub-screens and the log-out, with the
// service on the stand-in.
#include "account/ModifyPasswordViewController.h"
#include "account/MsgSettingViewController.h"
#include "tests/shell/app/AccountsAppTest.h"
#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/KeepRender.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/OtherApplicationLink.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace lumora;

class SettingsPanelTest : public AccountsAppTest {
protected:
    // A real login on the stand-in, as the login screen makes it.
    void logIn()
    {
        bool done = false;
        AppHttpRequest::httpPostRequestWithBlock(
            this, "loginWithUserInfo", HttpRequestMethod::packageLogin(std::string("lumora_demo"), std::string("demo1234"), false, ""),
            [&](const std::optional<std::string>& text, const std::optional<Error>&) {
                // The user's data is filled in before done is set, so once the wait ends the login
                // state is complete.
                HttpResponseParseMethod::fillUserInfo(*jsonObject(*jsonParse(*text), "data"));
                done = true;
            });
        // A failed ASSERT leaves this helper only, before the account is remembered and the list
        // reloaded.
        ASSERT_TRUE(waitFor([&] { return done; }));
        StoredLogin::remember("lumora_demo", "demo1234");
        // The rows depend on the login state, so the list is rebuilt once the login is stored.
        settings->reloadMoreViewList();
    }
    // Reads the titles of section 0 only. Cells of another class are skipped, so a title's index
    // equals its row as long as the section holds nothing but MoreCell rows.
    std::vector<std::string> rowTitles()
    {
        std::vector<std::string> titles;
        for (int row = 0; row < settings->m_tableView->numberOfRowsInSection(0); ++row)
            if (auto cell = std::dynamic_pointer_cast<MoreCell>(settings->m_tableView->cellForRowAtIndexPath({0, row})))
                titles.push_back(cell->headerTitleLabel->text());
        return titles;
    }
    void choose(int row)
    {
        // Calls the table's delegate method directly instead of tapping, then gives the drawer a
        // second to finish moving.
        settings->tableViewDidSelectRowAtIndexPath(settings->m_tableView.get(), {0, row});
        RunLoop::main().advance(std::chrono::seconds(1));
    }

};

TEST_F(SettingsPanelTest, TheRowsFollowTheLoginState)
{
    settings->viewWillAppear(false);
    EXPECT_EQ(settings->m_tableView->numberOfSections(), 1);
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"消息设置", "意见反馈", "检查更新", "给璐摩评分", "关于"}));
    // Row 2 is the update check while logged out. Logging in puts the password row on top and
    // moves the others down by one.
    auto version = std::dynamic_pointer_cast<MoreCell>(settings->m_tableView->cellForRowAtIndexPath({0, 2}));
    EXPECT_EQ(version->checkMarkLabel->text(), "V" + Bundle::shortVersionString());
    EXPECT_TRUE(version->checkMarkImgView->isHidden());
    keepRender(*app->window, "SettingsLoggedOut.png");

    logIn();
    EXPECT_EQ(settings->m_tableView->numberOfSections(), 2);
    EXPECT_EQ(rowTitles().front(), "修改密码");
    EXPECT_EQ(rowTitles().size(), 6u);
    // The second section exists only while logged in and holds the log-out button.
    EXPECT_TRUE(std::dynamic_pointer_cast<ButtonCell>(settings->m_tableView->cellForRowAtIndexPath({1, 0})));
    keepRender(*app->window, "SettingsLoggedIn.png");
}

TEST_F(SettingsPanelTest, SubScreensOpenAsTheRightPanelAndGiveTheMenuBack)
{
    logIn();
    // Row numbers are those of the logged-in list. Rows 3 and 4, the update check and the rating,
    // are left out because this test covers the rows that open a panel.
    struct Case {
        int row;
        const char* key;
        const char* render;
    } cases[] = {{0, "modifyPasswordViewController", "PanelPassword.png"},
                 {1, "msgSettingViewController", "PanelMessageSettings.png"},
                 {2, "feedbackViewController", "PanelFeedback.png"},
                 {5, "aboutViewController", "PanelAbout.png"}};
    // The rounds share one drawer, so each must hand the left menu back before the next row is
    // chosen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        choose(c.row);
        auto screen = std::dynamic_pointer_cast<RootViewController>(app->valueForKey(c.key));
        ASSERT_TRUE(screen);
        // The drawer must show the same object the app keeps under the key. The menu is taken off
        // the left meanwhile, and the panel gets the full screen width.
        EXPECT_EQ(drawer->rightDrawerViewController(), screen);
        EXPECT_FALSE(drawer->leftDrawerViewController());
        EXPECT_EQ(drawer->openSide(), DrawerSide::Right);
        EXPECT_EQ(drawer->maximumRightDrawerWidth(), UIScreen::mainScreen().bounds().size.width);
        RunLoop::main().advance(std::chrono::seconds(2));
        // Only the password screen loads a captcha. Its button becomes enabled when the picture is
        // there, so waiting for it keeps the render from showing a half-loaded panel.
        if (auto change = std::dynamic_pointer_cast<ModifyPasswordViewController>(screen)) {
            ASSERT_TRUE(waitFor([&] { return change->verifyCodeBtn->isEnabled(); })) << "the captcha has come";
        }
        keepRender(*app->window, c.render);

        screen->leftDrawerButtonPress(nullptr);
        RunLoop::main().advance(std::chrono::seconds(1));
        // Going back closes the drawer and also undoes the swap: the menu returns at 180 points
        // and the right side is empty, which releases the panel's place for the next one.
        EXPECT_EQ(drawer->openSide(), DrawerSide::None);
        EXPECT_EQ(drawer->leftDrawerViewController(), menu);
        EXPECT_EQ(drawer->maximumLeftDrawerWidth(), 180);
        EXPECT_FALSE(drawer->rightDrawerViewController());
    }
}

TEST_F(SettingsPanelTest, BackFromDoNotDisturbReturnsToTheMessageSettings)
{
    logIn();
    choose(1);
    auto messages = std::dynamic_pointer_cast<MsgSettingViewController>(app->valueForKey("msgSettingViewController"));
    ASSERT_TRUE(messages);
    RunLoop::main().advance(std::chrono::seconds(1));
    // Sends the row's own touch event, so the action wired to the control is tested too.
    messages->disturbRow->sendActionsForControlEvents(UIControlEventTouchUpInside);
    RunLoop::main().advance(std::chrono::seconds(1));
    auto disturb = std::dynamic_pointer_cast<DisturbSettingViewController>(messages->presentedViewController());
    ASSERT_TRUE(disturb);
    EXPECT_EQ(drawer->rightDrawerViewController(), messages) << "still the panel under the screen it presented";

    disturb->leftDrawerButtonPress(nullptr);
    RunLoop::main().advance(std::chrono::seconds(1));
    // The first back dismisses just the presented screen: the message settings remain the open
    // right panel. It takes the second back, below, to close the drawer and restore the menu.
    EXPECT_FALSE(messages->presentedViewController());
    EXPECT_EQ(drawer->rightDrawerViewController(), messages);
    EXPECT_EQ(drawer->openSide(), DrawerSide::Right);
    auto hint = uitest::findByText(*app->window, "设置系统消息提醒的时间段");
    ASSERT_TRUE(hint);
    // Finding the text shows that the label is in the window's tree; this check adds that it can
    // be seen and isn't left hidden after the dismissal.
    EXPECT_TRUE(uitest::isVisible(*hint));
    keepRender(*app->window, "PanelBackFromDoNotDisturb.png");

    messages->leftDrawerButtonPress(nullptr);
    RunLoop::main().advance(std::chrono::seconds(1));
    EXPECT_EQ(drawer->openSide(), DrawerSide::None);
    EXPECT_EQ(drawer->leftDrawerViewController(), menu);
}

TEST_F(SettingsPanelTest, APlatformLoginCannotChangeItsPassword)
{
    logIn();
    // Set after the login, which otherwise counts as an ordinary one. Choosing the password row
    // must then leave the right side empty and show the message in the list's own view.
    UserInfo::sharedInstance().isThirdWayLogin = true;
    choose(0);
    EXPECT_FALSE(drawer->rightDrawerViewController());
    EXPECT_TRUE(uitest::findByText(*settings->view(), "第三方登录不能修改密码"));
}

// The rating row hands the store's address to the system; where no application takes it, the
// user is told instead of the tap doing nothing.
TEST_F(SettingsPanelTest, TheRatingRowOpensTheStoreOrSaysItCannot)
{
    const std::string store = "itms-apps://app/id" + ClientConfig::appStoreId();
    const auto titles = rowTitles();
    // The row is looked up by title because its number depends on the login state: 3 here, 4 once
    // logged in. A missing title gives an index equal to the size, which the next check catches.
    const int rate = static_cast<int>(std::find(titles.begin(), titles.end(), "给璐摩评分") - titles.begin());
    ASSERT_LT(rate, static_cast<int>(titles.size()));
    // The working store comes first, so the first round can show that no message appears. In the
    // reverse order a message from the failing round could still be on screen.
    for (const bool storeInstalled : {true, false}) {
        SCOPED_TRACE(storeInstalled);
        auto& application = UIApplication::sharedApplication();
        application.setURLOpener([&](const std::string&) { return storeInstalled; });
        // The list of opened addresses grows over the application's life, so only the entries
        // added after this count belong to the current round. A refused address must add none.
        const size_t opened = application.openedURLs().size();
        choose(rate);
        EXPECT_EQ(std::vector<std::string>(application.openedURLs().begin() + opened, application.openedURLs().end()),
                  storeInstalled ? std::vector<std::string>{store} : std::vector<std::string>{});
        EXPECT_EQ(uitest::findByText(*app->window, OtherApplicationLink::kCannotOpenText) != nullptr, !storeInstalled);
    }
    keepRender(*app->window, "SettingsNoStore.png");
}

TEST_F(SettingsPanelTest, LogOutClearsTheUserTheRememberedAccountAndTheAliasButKeepsTheHistory)
{
    logIn();
    LoginHistory::remember("lumora_demo");
    PushService::setAlias("10001_x");
    // Drops the requests made by the login, so that the first one seen below is the log-out.
    service.clearRequests();
    auto button = std::dynamic_pointer_cast<ButtonCell>(settings->m_tableView->cellForRowAtIndexPath({1, 0}));
    button->optBtn->sendActionsForControlEvents(UIControlEventTouchUpInside);

    // These checks run straight after the button's action, without a wait: the local state is
    // cleared at once and doesn't depend on the service's reply.
    EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
    EXPECT_EQ(PushService::alias(), "");
    EXPECT_FALSE(StoredLogin::isRemembered());
    EXPECT_EQ(StoredLogin::name(), "");
    // The history outlives the log-out, unlike the remembered account, so the name can still be
    // offered at the next login.
    EXPECT_EQ(LoginHistory::names(), std::vector<std::string>{"lumora_demo"});
    auto weibo = UserDefaults::standardUserDefaults().objectForKey("SinaWeiboAuthData");
    // The stored entry stays in place with its token emptied, so the test requires the object and
    // then looks inside it.
    ASSERT_TRUE(weibo);
    EXPECT_EQ((*weibo)["AccesstokenKey"], "");
    ASSERT_TRUE(service.waitForRequests(1, kExchangeWait));
    EXPECT_EQ(fieldValue(service.requests()[0].fields, "mtd"), "MobileService.UserService.logout");
    // The home, on its main tab, is the centre again and says the user is out.
    auto home = app->valueForKey("lumoraViewController");
    ASSERT_TRUE(home);
    auto centre = std::dynamic_pointer_cast<UINavigationController>(drawer->centerViewController());
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->topViewController(), home);
    EXPECT_TRUE(uitest::findByText(*home->view(), "已成功退出登录"));
    RunLoop::main().advance(std::chrono::seconds(1));
    // Appearing again rebuilds the list from the login state, which leaves the single logged-out
    // section.
    settings->viewWillAppear(false);
    EXPECT_EQ(settings->m_tableView->numberOfSections(), 1);
}

TEST_F(SettingsPanelTest, DoNotDisturbTicksWhatTheServiceConfirms)
{
    logIn();
    auto disturb = std::make_shared<DisturbSettingViewController>();
    disturb->view();
    // The tick's image is set only when the service's answer arrives, so its presence shows that
    // the setting has been read.
    ASSERT_TRUE(waitFor([&] { return disturb->imgArray[0]->image() != nullptr; })) << "the service's 0";
    disturb->setDisturbSetting(2);
    // The tick moves from 0 to 2 after the service has answered, hence the wait. The images stay
    // assigned and are switched by hiding them.
    ASSERT_TRUE(waitFor([&] { return disturb->imgArray[0]->isHidden(); }));
    EXPECT_FALSE(disturb->imgArray[2]->isHidden());
    EXPECT_TRUE(disturb->imgArray[1]->isHidden());
    // A value of 3 is refused on the spot with a message, so no wait is needed here.
    disturb->setDisturbSetting(3);
    EXPECT_TRUE(uitest::findByText(*disturb->view(), "参数设置错误!"));

    // The same value coming from the service is treated as bad data. A new screen is needed
    // because the setting is fetched when the view loads, and none of its ticks may get an image.
    service.setReply("Subscribe.PushSubscribeService.getSetting", {{"status", 1}, {"data", {{"silent", 3}}}});
    auto again = std::make_shared<DisturbSettingViewController>();
    again->view();
    ASSERT_TRUE(waitFor([&] { return uitest::findByText(*again->view(), "数据异常！") != nullptr; }));
    for (const auto& tick : again->imgArray)
        EXPECT_FALSE(tick->image());
}

} // namespace
