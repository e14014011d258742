/*
 * Drives the handling of links that open the app, from the text handed to `openAppWithUrl` to the
 * screen presented over the root. A link that can't open yet waits in the user defaults under
 * "openInfo", and `progressOpenInfo` takes it up later. The tests follow both paths by looking at
 * that stored entry and at what the root presents. The defaults, the application and
 * `ConnectProgress` are shared across the process, so the fixture sets them before each test. Time
 * moves when a test advances the main run loop, which lets the delays be checked exactly.
 */
#include "shell/app/ConnectProgress.h"

#include "account/UserInfoViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "room/LiveViewController.h"
#include "shell/app/LumoraAppDelegate.h"
#include "shell/ui/OTSBaseAlertVC.h"
#include "service/ClientConfig.h"
#include "showroom/QivLivingStarViewController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace lumora;
using nlohmann::json;

// The prefix the configured web root gives: lumora://127.0.0.1:18080/?
std::string link(const std::string& query)
{
    // The slash before the question mark is part of the prefix: the same link without it is
    // expected to be ignored.
    return "lumora://127.0.0.1:18080/?" + query;
}

// Empty when nothing is stored, so the checks on it ask whether an entry exists, not what it
// holds.
std::optional<json> pendingLink()
{
    return UserDefaults::standardUserDefaults().objectForKey("openInfo");
}

// A running client: a window whose root screen stands for the drawer, the application active.
class ConnectProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in `SetUp` keeps the test body from running, so no link is tried without
        // its configuration.
        ASSERT_FALSE(ClientConfig::reload());
        // The defaults outlast a single test; a link left waiting by an earlier one would upset
        // the checks on `pendingLink`.
        UserDefaults::standardUserDefaults().removeObjectForKey("openInfo");
        // With this flag set a link may open at once. Tests of waiting links set it back to false
        // first.
        ConnectProgress::share().setIsInit(true);
        app->window = window;
        UIApplication::sharedApplication().setDelegate(app);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Undoes the shared state, since these objects outlive the fixture's window, root and
        // delegate.
        ConnectProgress::share().setIsInit(false);
        UIApplication::sharedApplication().setDelegate(nullptr);
    }

    // Null both when the root presents nothing and when it presents a screen of another type, so
    // one call checks presence and kind.
    template <class Screen>
    std::shared_ptr<Screen> presented() const
    {
        return std::dynamic_pointer_cast<Screen>(root->presentedViewController());
    }
    // Presents a screen from the root and lets its transition end.
    void show(const std::shared_ptr<UIViewController>& screen)
    {
        root->presentViewController(screen, false);
        RunLoop::main().advance(seconds(0.01));
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<LumoraAppDelegate> app = std::make_shared<LumoraAppDelegate>();
};

// One link and its expected outcome. `userId` is compared for rooms and profiles, `roomId` for
// rooms alone; where `opens` is empty, neither is read.
struct LinkCase {
    const char* name;
    std::string query;
    const char* opens; // "room", "profile" or "" for nothing
    const char* userId;
    const char* roomId;
};

TEST_F(ConnectProgressTest, LinksOverTheRootOpenAtOnceAndAreForgotten)
{
    // In the "later pair wins" row, `roomId=1` is replaced by `roomId=1001=9`, whose value ends at
    // its second equals sign, giving 1001. The bare `x` and the unknown key `from` don't stop the
    // link.
    const LinkCase cases[] = {
        {"room", "action=openLive&roomId=1001&userId=2002", "room", "2002", "1001"},
        {"any order", "userId=2002&action=openLive&roomId=1001", "room", "2002", "1001"},
        {"spaces anywhere", " action = openLive & roomId=10 01&userId =2002 ", "room", "2002", "1001"},
        {"later pair wins, others skipped", "action=openLive&roomId=1&x&from=wx&roomId=1001=9&userId=2002", "room",
         "2002", "1001"},
        {"values stay encoded", "action=openLive&roomId=1001&userId=a%20b", "room", "a%20b", "1001"},
        {"room without a star", "action=openLive&roomId=1001", "room", "", "1001"},
        {"profile", "action=openInfo&userId=2002", "profile", "2002", ""},
        {"room without its room id", "action=openLive&userId=2002", "", "", ""},
        {"room with an empty room id", "action=openLive&roomId=&userId=2002", "", "", ""},
        {"profile without its user", "action=openInfo&roomId=1001", "", "", ""},
        {"unknown action", "action=openShop&roomId=1001&userId=2002", "", "", ""},
        {"no action", "roomId=1001&userId=2002", "", "", ""},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // True is expected even for rows that open nothing, so the result doesn't tell whether a
        // screen appeared.
        EXPECT_TRUE(ConnectProgress::openAppWithUrl(link(c.query)));
        EXPECT_FALSE(pendingLink());
        auto room = presented<LiveViewController>();
        auto profile = presented<UserInfoViewController>();
        EXPECT_EQ(room != nullptr, std::string(c.opens) == "room");
        EXPECT_EQ(profile != nullptr, std::string(c.opens) == "profile");
        if (room) {
            EXPECT_EQ(room->curItem().userId, c.userId);
            EXPECT_EQ(room->curItem().roomId, c.roomId);
        }
        if (profile) {
            EXPECT_EQ(profile->userId(), c.userId);
        }
        // Clears the root for the next row. With a screen still up, the next link would close it
        // and open a second later, and the immediate checks would fail.
        if (auto shown = root->presentedViewController()) {
            shown->dismissViewControllerAnimated(false);
            RunLoop::main().advance(seconds(0.01));
        }
    }
}

TEST_F(ConnectProgressTest, TextsOfOtherSchemesOrHostsAreAnsweredAndIgnored)
{
    for (const std::string url : {"lumora://other.host/?action=openLive&roomId=1001", "http://127.0.0.1:18080/?action=openLive&roomId=1001",
                                  "lumora://127.0.0.1:18080?action=openLive&roomId=1001", ""}) {
        EXPECT_TRUE(ConnectProgress::openAppWithUrl(url)) << url;
        EXPECT_FALSE(pendingLink()) << url;
        EXPECT_EQ(root->presentedViewController(), nullptr) << url;
    }
}

// A bare `action` differs from the bare `x` in the table above: it voids the whole link, and the
// valid one already waiting goes with it.
TEST_F(ConnectProgressTest, ARecognisedKeyWithoutValueDropsTheLinkAndTheOneWaiting)
{
    ConnectProgress::share().setIsInit(false);
    ConnectProgress::openAppWithUrl(link("action=openInfo&userId=7"));
    ASSERT_TRUE(pendingLink());

    ConnectProgress::openAppWithUrl(link("action&roomId=1001&userId=2002"));
    EXPECT_FALSE(pendingLink());
    ConnectProgress::share().setIsInit(true);
    ConnectProgress::progressOpenInfo();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// Two conditions must hold before a waiting link opens: the flag is set and the window has a root.
// The first `progressOpenInfo` meets just one of them and must leave the entry in place.
TEST_F(ConnectProgressTest, ALinkDuringStartUpWaitsForActivationAndTheRootScreen)
{
    ConnectProgress::share().setIsInit(false);
    window->setRootViewController(nullptr); // the splash
    ConnectProgress::openAppWithUrl(link("action=openLive&roomId=1001&userId=2002"));
    EXPECT_EQ(pendingLink(), (json{{"action", "openLive"}, {"roomId", "1001"}, {"userId", "2002"}}));

    ConnectProgress::share().setIsInit(true); // activated, still on the splash
    ConnectProgress::progressOpenInfo();
    EXPECT_TRUE(pendingLink());

    window->setRootViewController(root); // the drawer has appeared
    ConnectProgress::progressOpenInfo();
    ASSERT_TRUE(presented<LiveViewController>());
    EXPECT_EQ(presented<LiveViewController>()->curItem().roomId, "1001");
    EXPECT_FALSE(pendingLink());
}

TEST_F(ConnectProgressTest, AWaitingLinkThatIsNoDictionaryIsRemoved)
{
    // Stores a plain string where an object of keys and values is expected.
    UserDefaults::standardUserDefaults().setObject("action=openLive", "openInfo");
    ConnectProgress::progressOpenInfo();
    EXPECT_FALSE(pendingLink());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ConnectProgressTest, AnOpenRoomLeavesAndTheNewRoomOpensASecondLater)
{
    StarInfo old;
    old.roomId = "5";
    auto oldRoom = std::make_shared<LiveViewController>(old);
    show(oldRoom);

    ConnectProgress::openAppWithUrl(link("action=openLive&roomId=1001&userId=2002"));
    EXPECT_TRUE(oldRoom->isExitRoom());
    EXPECT_FALSE(pendingLink()); // consumed while the opening is under way
    // Stops just short of the full second, 0.99 and then 0.01, to pin the delay from both sides.
    RunLoop::main().advance(seconds(0.99));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    RunLoop::main().advance(seconds(0.01));
    ASSERT_TRUE(presented<LiveViewController>());
    EXPECT_EQ(presented<LiveViewController>()->curItem().roomId, "1001");
    EXPECT_EQ(presented<LiveViewController>()->curItem().userId, "2002");
}

TEST_F(ConnectProgressTest, AShowRoomLeavesAndAnyOtherScreenIsDismissedBeforeAProfileOpens)
{
    auto showRoom = std::make_shared<QivLivingStarViewController>();
    show(showRoom);
    ConnectProgress::openAppWithUrl(link("action=openInfo&userId=2002"));
    EXPECT_TRUE(showRoom->hasExited());
    RunLoop::main().advance(seconds(1));
    ASSERT_TRUE(presented<UserInfoViewController>());

    // Holding the old profile keeps it alive, so the later pointer comparison can't be fooled by a
    // new screen at the same address.
    auto profile = presented<UserInfoViewController>();
    ConnectProgress::openAppWithUrl(link("action=openInfo&userId=3003"));
    // The two steps, 0.35 and 0.65, add up to the one second delay; the first is long enough for
    // the animated dismissal to end.
    RunLoop::main().advance(seconds(0.35));
    EXPECT_EQ(root->presentedViewController(), nullptr); // dismissed, animated
    RunLoop::main().advance(seconds(0.65));
    ASSERT_TRUE(presented<UserInfoViewController>());
    EXPECT_NE(presented<UserInfoViewController>(), profile);
    EXPECT_EQ(presented<UserInfoViewController>()->userId(), "3003");
}

TEST_F(ConnectProgressTest, ARoomPresentedByAScreenInsideTheRootIsClosedToo)
{
    auto list = std::make_shared<UIViewController>();
    root->addChildViewController(list);
    root->view()->addSubview(list->view());
    auto room = std::make_shared<LiveViewController>(StarInfo{});
    // Presented through the child instead of the root, unlike the rooms that `show` puts up.
    list->presentViewController(room, false);
    RunLoop::main().advance(seconds(0.01));

    ConnectProgress::openAppWithUrl(link("action=openLive&roomId=1001&userId=2002"));
    EXPECT_TRUE(room->isExitRoom());
    RunLoop::main().advance(seconds(1));
    ASSERT_TRUE(presented<LiveViewController>());
    EXPECT_EQ(presented<LiveViewController>()->curItem().roomId, "1001");
}

// While a pop-up's own window is key, a link still opens over the application window's root.
TEST_F(ConnectProgressTest, ALinkOpensFromTheApplicationWindowWhileAPopUpIsKey)
{
    auto popUp = std::make_shared<OTSBaseAlertVC>();
    popUp->setContentViewController(std::make_shared<UIViewController>());
    popUp->show();
    ASSERT_TRUE(popUp->alertWindow()->isKeyWindow());

    // No run loop step follows: the pop-up doesn't count as an open screen to be closed first, so
    // the profile appears at once.
    ConnectProgress::openAppWithUrl(link("action=openInfo&userId=2002"));
    ASSERT_TRUE(presented<UserInfoViewController>());
    EXPECT_EQ(popUp->presentedViewController(), nullptr);
    popUp->dismiss(false);
}

} // namespace
