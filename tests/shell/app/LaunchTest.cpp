/*
 * Sends the application delegate launches, pushes, opened links, login requests and background
 * changes, and checks what they leave in the defaults, the window and the SDK wrappers. Much of
 * that state is shared by the whole process, so the fixture resets it around the tests. After an
 * event, settle() or waitFor() lets replies come in, while advancing the main run loop brings
 * timers due. A later launch passes through a fixed order that many tests step through: splash,
 * opening-image reply or timeout, drawer placed beneath, splash faded out.
 */
#include "shell/app/LumoraAppDelegate.h"

#include "account/LoginViewController.h"
#include "account/StoredLogin.h"
#include "recharge/LMPayByAllViewController.h"
#include "room/LiveViewController.h"
#include "shell/app/ConnectProgress.h"
#include "shell/app/GuideViewController.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LaunchKeys.h"
#include "shell/ui/PlatformLogins.h"
#include "shell/ui/RechargeScreens.h"
#include "shell/ui/RoomScreens.h"
#include "shell/ui/ShowRoomScreens.h"
#include "shell/ui/SocialScreens.h"
#include "showroom/QivLivingStarViewController.h"
#include "social/UserPhotosViewController.h"
#include "stats/RADOzozu.h"
#include "service/UserInfo.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/RequestsStarted.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/URLCache.h"
#include "platform/sdk/AlipayApi.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/QQOAuth.h"
#include "platform/sdk/UsageAnalytics.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/ViewQuery.h"
#include "platform/ui/web/WarmPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using namespace lumora;
using nlohmann::json;

// The same string selects the reply to override and is searched for in the request bodies.
constexpr const char* kOpenImage = "MobileService.OpenImgService.getOpenImg";

// A fresh installation's defaults, SDKs and router, with the service on the stand-in.
class LaunchTest : public ServiceLoopbackTest {
protected:
    // The base setup comes first, because the image host read in the next step belongs to the
    // service it prepares.
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        // Pictures are fetched from a host of their own, so that host has to be pointed at the
        // loopback service too. A result that tests as true stops the setup.
        ASSERT_FALSE(ClientConfig::apply("imageHost = " + service.imageHost()));
        // Values left by an earlier test would change the course of a launch: everLaunched chooses
        // between guide and splash, and the version and count keys feed the launch counter.
        for (const char* key : {LaunchKeys::everLaunched, LaunchKeys::currentVersion, LaunchKeys::launchCount,
                                LaunchKeys::IOSLatestMessage, "openInfo"})
            defaults().removeObjectForKey(key);
        PushService::reset();
        UsageAnalytics::reset();
        WeChatApi::reset();
        QQOAuth::reset();
        RADOzozu::reset();
        // This flag sits in a shared object. It must be false beforehand for a test to show that
        // the launch sets it.
        ConnectProgress::share().setIsInit(false);
        UIApplication::sharedApplication().setDelegate(app);
    }
    // Pages still waiting, the application and the shared cache are dropped before the base ends
    // the service they may have been using.
    void TearDown() override
    {
        WarmPages::releaseAll();
        UIApplication::sharedApplication().reset();
        ConnectProgress::share().setIsInit(false);
        URLCache::setShared(nullptr);
        ServiceLoopbackTest::TearDown();
    }

    static UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }
    // Looks for the text anywhere in a body, so part of a method name is enough, as with
    // "loginWithUserInfo". A false answer covers only the requests received so far, so a test for
    // absence has to settle first.
    bool requested(const std::string& method) const
    {
        for (const auto& r : service.requests())
            if (r.body.find(method) != std::string::npos)
                return true;
        return false;
    }
    // The splash is recognised by being an image view that fills the screen exactly. The window
    // must exist already; null means that no such view is on it. Tests keep the returned pointer,
    // since the search finds nothing once the view has left the window.
    std::shared_ptr<UIImageView> splash() const
    {
        for (auto& v : app->window->subviews())
            if (auto image = std::dynamic_pointer_cast<UIImageView>(v); image && image->frame() == UIScreen::mainScreen().bounds())
                return image;
        return nullptr;
    }
    // Launches as a later launch does, with the splash.
    void launchAgain()
    {
        // everLaunched is what turns the launch away from the guide. Nothing is settled
        // afterwards, so callers can catch the splash and its first image before a reply changes
        // them.
        defaults().setBool(true, LaunchKeys::everLaunched);
        UIApplication::sharedApplication().finishLaunching();
    }

    std::shared_ptr<LumoraAppDelegate> app = std::make_shared<LumoraAppDelegate>();
};

} // namespace

TEST_F(LaunchTest, LaunchesAreCountedPerVersion)
{
    const std::string version = Bundle::shortVersionString();
    ASSERT_FALSE(version.empty());
    struct Case {
        std::optional<std::string> lastVersion;
        long long lastCount;
        long long count;
    };
    // No stored version starts the count at 1, the same version takes 2 to 3, and a different
    // version drops the old 7 and starts at 1 again.
    const Case cases[] = {{std::nullopt, 0, 1}, {version, 2, 3}, {"0.0.1-old", 7, 1}};
    for (const auto& c : cases) {
        // An absent version has to be removed explicitly, because the defaults persist from one
        // round of the loop to the next.
        if (c.lastVersion)
            defaults().setObject(*c.lastVersion, LaunchKeys::currentVersion);
        else
            defaults().removeObjectForKey(LaunchKeys::currentVersion);
        defaults().setInteger(c.lastCount, LaunchKeys::launchCount);
        // Called directly, so the counter is tested without the rest of a launch.
        app->satisfactionStore();
        EXPECT_EQ(defaults().integerForKey(LaunchKeys::launchCount), c.count) << c.lastCount;
        EXPECT_EQ(defaults().stringForKey(LaunchKeys::currentVersion), version);
    }
}

// A damaged store: a count at the largest integer, or a real far beyond it, is not wrapped round.
TEST_F(LaunchTest, ACountAtTheLargestIntegerStaysThere)
{
    constexpr long long largest = std::numeric_limits<long long>::max();
    // The stored version must match the running one, otherwise the count would start again at 1
    // and the limit would not be reached.
    defaults().setObject(Bundle::shortVersionString(), LaunchKeys::currentVersion);
    // One more than this value does not fit a long long, and signed overflow is undefined in C++,
    // so the counter has to stop here.
    defaults().setInteger(largest, LaunchKeys::launchCount);
    app->satisfactionStore();
    EXPECT_EQ(defaults().integerForKey(LaunchKeys::launchCount), largest);
    // 1e300 is far above the largest long long, about 9.2e18, so reading it as an integer has to
    // be limited before any counting.
    defaults().setDouble(1e300, LaunchKeys::launchCount);
    app->satisfactionStore();
    EXPECT_EQ(defaults().integerForKey(LaunchKeys::launchCount), largest);
}

TEST_F(LaunchTest, FirstLaunchShowsTheGuideAndStartsTheAgentAtOnce)
{
    // The setup removed everLaunched, which makes this a first launch.
    UIApplication::sharedApplication().finishLaunching();
    settle();

    EXPECT_TRUE(std::dynamic_pointer_cast<GuideViewController>(app->window->rootViewController()));
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_TRUE(app->window->isKeyWindow());
    // The agent runs without any splash time having been advanced, unlike on a later launch, where
    // it waits for the splash to end.
    EXPECT_TRUE(RADOzozu::settings().started);
    EXPECT_EQ(RADOzozu::settings().reportPolicy, 0);
    EXPECT_EQ(RADOzozu::settings().updateChecks, 1);
    // The guide takes the splash's place on this path, so there is no opening image to ask for.
    // settle() above gave such a request time to appear.
    EXPECT_FALSE(requested(kOpenImage));

    EXPECT_EQ(PushService::registeredTypes(), 7);
    EXPECT_EQ(PushService::tags(), (std::set<std::string>{"pf_all", "pf_iphone"}));
    ASSERT_TRUE(UsageAnalytics::started());
    EXPECT_EQ(UsageAnalytics::started()->appKey, ClientConfig::analyticsAppKey());
    EXPECT_EQ(WeChatApi::registeredAppId(), ClientConfig::weChatAppId());
    EXPECT_TRUE(ConnectProgress::share().isInit());
    EXPECT_TRUE(app->valueForKey("leftMenuViewController"));
    // The subsystems reach the registry through the shell the launch installs.
    ASSERT_EQ(AppShell::current(), app);
    auto rankings = AppShell::current()->showViewController("topViewController");
    EXPECT_TRUE(rankings);
    // The screen that showViewController returns is also the one held under its key, so both ways
    // lead to a single object.
    EXPECT_EQ(rankings, app->valueForKey("topViewController"));
}

TEST_F(LaunchTest, TheLaunchGivesTheHomeListsTheShowRoom)
{
    // The hook is shared by the process and may still be filled by an earlier launch. Emptying it
    // first proves that this launch installs it.
    ShowRoomScreens::room.install({});
    UIApplication::sharedApplication().finishLaunching();
    settle();

    StarInfo star;
    star.nickName = "午夜电台";
    auto room = std::dynamic_pointer_cast<QivLivingStarViewController>(ShowRoomScreens::room(star));
    ASSERT_TRUE(room);
    // The name shows that the star given to the hook reaches the screen it builds.
    EXPECT_EQ(room->starItem().nickName, "午夜电台");
}

TEST_F(LaunchTest, TheLaunchGivesTheAccountScreensWhatTheyOpenOfOtherSubsystems)
{
    // These hooks are emptied for the same reason: a screen obtained below can then come only from
    // what this launch installed.
    RechargeScreens::presentedHub.install({});
    RoomScreens::liveRoom.install({});
    SocialScreens::otherAlbum.install({});
    PlatformLogins::qq.install({});
    UIApplication::sharedApplication().finishLaunching();
    settle();

    auto hub = std::dynamic_pointer_cast<LMPayByAllViewController>(RechargeScreens::presentedHub());
    ASSERT_TRUE(hub);
    // Beyond its type, the hub must carry the flag set for its presented form.
    EXPECT_TRUE(hub->isBack());
    StarInfo star;
    star.roomId = "60001";
    auto room = std::dynamic_pointer_cast<LiveViewController>(RoomScreens::liveRoom(star));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->curItem().roomId, "60001");
    EXPECT_TRUE(std::dynamic_pointer_cast<UserPhotosViewController>(SocialScreens::otherAlbum("7")));
    // Checks only that the hook yields something for an empty argument; no login is carried
    // through.
    EXPECT_TRUE(PlatformLogins::qq({}));
}

TEST_F(LaunchTest, TheLaunchInstallsTheSharedURLCacheThatAMemoryWarningEmpties)
{
    UIApplication::sharedApplication().finishLaunching();
    settle();

    auto cache = URLCache::shared();
    // The capacities are in bytes: 4 * 1024 * 1024 in memory and 32 * 1024 * 1024 on disk.
    EXPECT_EQ(cache->memoryCapacity(), 4194304u);
    EXPECT_EQ(cache->diskCapacity(), 33554432u);
    EXPECT_EQ(cache->diskPath(), AppFolders::caches() / "nsurlcache");

    HttpRequest request;
    request.url = "http://127.0.0.1/picture.png";
    // The response is put into the cache by hand and nothing is fetched. Its max-age makes it
    // fresh for ten minutes, so expiry cannot be what makes it vanish later.
    cache->storeCachedResponse({HttpResponse{200, {{"Cache-Control", "max-age=600"}}, {'p', 'n', 'g'}}, {}}, request);
    // This check and the next establish that there is something to lose; the checks after the
    // warning would otherwise also hold for a cache that never stored anything.
    ASSERT_TRUE(cache->cachedResponse(request));
    ASSERT_GT(cache->currentDiskUsage(), 0u);

    app->applicationDidReceiveMemoryWarning(&UIApplication::sharedApplication());

    EXPECT_FALSE(cache->cachedResponse(request));
    EXPECT_EQ(cache->currentMemoryUsage(), 0u);
    EXPECT_EQ(cache->currentDiskUsage(), 0u);
}

TEST_F(LaunchTest, APushPayloadInTheOptionsIsKeptUntilTermination)
{
    const json payload = {{"aps", {{"alert", "开播啦"}}}, {"msgType", 1}, {"starId", "2002"}};
    UIApplication::sharedApplication().finishLaunching({{"UIApplicationLaunchOptionsRemoteNotificationKey", payload}});
    // Read without settling: the payload is already in the defaults when finishLaunching returns.
    EXPECT_EQ(defaults().objectForKey(LaunchKeys::IOSLatestMessage), payload);
    EXPECT_EQ(PushService::launchOptions()["UIApplicationLaunchOptionsRemoteNotificationKey"], payload);

    // An orderly end removes the kept message, so the next launch does not find it.
    UIApplication::sharedApplication().terminate();
    EXPECT_FALSE(defaults().objectForKey(LaunchKeys::IOSLatestMessage));
}

TEST_F(LaunchTest, APushPayloadTooDeepToReadBackIsRefusedAndTheLaunchGoesOn)
{
    // An unrelated entry that must survive, to show that refusing the payload costs the rest of
    // the store nothing.
    defaults().setObject("anchor", "lumora_loginName");
    // The lists and the object around them make exactly kMostNesting levels, which still parse.
    // The store's own dictionary adds one. With a limit of 4, for example, three lists give a
    // payload of depth 4 and a file of depth 5, which could not be read back.
    const std::string lists = std::string(kMostNesting - 1, '[') + std::string(kMostNesting - 1, ']');
    const json payload = json::parse(R"({"aps":)" + lists + "}"); // stored, the file would nest one more
    LogCapture log;
    UIApplication::sharedApplication().finishLaunching({{"UIApplicationLaunchOptionsRemoteNotificationKey", payload}});
    // The payload is refused before it enters the defaults, and the log names the key concerned.
    EXPECT_FALSE(defaults().objectForKey(LaunchKeys::IOSLatestMessage));
    EXPECT_TRUE(log.contains("IOSLatestMessage is nested deeper"));
    EXPECT_TRUE(app->window);

    // What an unclean exit leaves behind reads back whole.
    ASSERT_TRUE(defaults().synchronize());
    // Reads the file itself, since the values held in memory would not reveal a file that cannot
    // be parsed.
    const auto stored = PropertyList::read(defaults().path());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("lumora_loginName", ""), "anchor");
}

TEST_F(LaunchTest, APushWhileRunningIsKeptAnnouncedAndHandedToTheService)
{
    int announced = 0;
    // The address of the local counter serves as the observer's identity and is used again to
    // remove it. The callback refers to locals, so it must be removed before the test returns.
    NotificationCenter::defaultCenter().addObserver(
        &announced,
        [&](const Notification&) {
            // Checked inside the callback to fix the order: the message is stored before it is
            // announced, so an observer can read it from the defaults.
            EXPECT_TRUE(defaults().objectForKey(LaunchKeys::IOSLatestMessage));
            ++announced;
        },
        LaunchKeys::ReceiveIOSPushMessage);
    const json payload = {{"aps", {{"alert", "你关注的主播开播了"}}}, {"dataId", "1001"}};
    app->applicationDidReceiveRemoteNotification(&UIApplication::sharedApplication(), payload);
    NotificationCenter::defaultCenter().removeObserver(&announced);

    EXPECT_EQ(announced, 1);
    EXPECT_EQ(defaults().objectForKey(LaunchKeys::IOSLatestMessage), payload);
    // The comparison with a one-element vector also rules out handing the same push over twice.
    EXPECT_EQ(PushService::handledNotifications(), std::vector<json>{payload});
}

// A failed opening-image request ends the wait at once; the timer, later, changes nothing.
TEST_F(LaunchTest, AFailedOpeningImageShowsTheDrawerAtOnce)
{
    // Status 0 marks the reply as a failure, so no image follows.
    service.setReply(kOpenImage, {{"status", 0}, {"errorcode", "no image"}});
    launchAgain();
    auto shownSplash = splash();
    ASSERT_TRUE(shownSplash);
    ASSERT_TRUE(shownSplash->image());
    EXPECT_TRUE(ViewRenderer::renderToPNG(*app->window, (AppFolders::home() / "splash.png").string()));
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    // The test advances no splash time up to here, so the drawer must come from the failed reply
    // and not from the timer.
    ASSERT_TRUE(waitFor([&] { return app->rootDrawer() != nullptr; }));
    // Kept to compare by address later, when the splash timer comes due.
    auto* drawer = app->rootDrawer();
    // The drawer goes in beneath, and the splash stays the frontmost view while it fades.
    EXPECT_EQ(app->window->subviews().back(), shownSplash);
    EXPECT_TRUE(RADOzozu::settings().started);

    RunLoop::main().advance(seconds(LumoraAppDelegate::kSplashFadeSeconds));
    EXPECT_EQ(shownSplash->superview(), nullptr);
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());

    // The splash timer has now certainly run out. The same drawer and a single update check show
    // that it did not repeat the switch.
    RunLoop::main().advance(seconds(LumoraAppDelegate::kSplashSeconds));
    settle();
    EXPECT_EQ(app->rootDrawer(), drawer);
    EXPECT_EQ(RADOzozu::settings().updateChecks, 1);
}

// A remembered login that the service refuses is told on the home screen, not under the
// splash's fade, and with the service's reason.
TEST_F(LaunchTest, ARefusedRememberedLoginIsToldOnceTheSplashHasGone)
{
    // The service rejects this password, which makes the automatic login fail with a reason of its
    // own.
    StoredLogin::remember("lumora_demo", "wrong-password");
    service.setReply(kOpenImage, {{"status", 0}, {"errorcode", "no image"}});
    // Created before the launch so that it covers the requests the launch starts.
    RequestsStarted started;
    launchAgain();
    auto shownSplash = splash();
    ASSERT_TRUE(shownSplash);
    ASSERT_TRUE(waitFor([&] { return app->rootDrawer() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return requested("loginWithUserInfo"); }));
    // The refusal has to be handled before the next checks. Otherwise the missing message could
    // simply mean that the reply had not arrived.
    ASSERT_TRUE(started.waitUntilHandled()) << "the refusal is in while the splash fades";
    // The first line is the client's own wording and the second is the reason from the service.
    const std::string told = "登录失败，请重试！\n用户名或密码错误";
    // The splash must still be on the window here, as the absence of the message is only telling
    // while it is.
    EXPECT_TRUE(shownSplash->superview());
    EXPECT_FALSE(uitest::findByText(*app->window, told)) << "not under the splash";

    // Between the two searches for the message only the fade goes by, so its end is what lets the
    // message appear.
    RunLoop::main().advance(seconds(LumoraAppDelegate::kSplashFadeSeconds));
    EXPECT_FALSE(shownSplash->superview());
    EXPECT_TRUE(uitest::findByText(*app->window, told));
    // The fixture's setup does not remove the remembered login, and a later launch would try it
    // again.
    StoredLogin::forget();
}

// The image the reply names, fetched from the image host, takes the launch image's place.
TEST_F(LaunchTest, AGoodOpeningImageKeepsTheSplashForThreeSeconds)
{
    launchAgain();
    auto shownSplash = splash();
    ASSERT_TRUE(shownSplash);
    // The launch image is kept because the fetched picture is recognised by being a different
    // image in the same view.
    const auto launchImage = shownSplash->image();
    ASSERT_TRUE(launchImage);
    ASSERT_TRUE(waitFor([&] { return shownSplash->image() != launchImage; }));
    EXPECT_TRUE(shownSplash->image());
    bool fetched = false;
    // Confirms that the new picture was really requested from the service rather than taken from
    // the bundle or a cache.
    for (const auto& r : service.requests())
        fetched = fetched || r.path.ends_with("/open/splash.png");
    EXPECT_TRUE(fetched);
    settle();
    EXPECT_EQ(app->rootDrawer(), nullptr);
    // On this path the agent's start is held back along with the drawer.
    EXPECT_FALSE(RADOzozu::settings().started);

    // One hundredth of a second short of the limit there must be no drawer, and the next hundredth
    // brings it. The pair pins the duration from both sides.
    RunLoop::main().advance(seconds(LumoraAppDelegate::kSplashSeconds - 0.01));
    settle();
    EXPECT_EQ(app->rootDrawer(), nullptr);
    RunLoop::main().advance(seconds(0.01));
    ASSERT_TRUE(waitFor([&] { return app->rootDrawer() != nullptr; }));
    EXPECT_EQ(RADOzozu::settings().updateChecks, 1);
}

// The three seconds count from the splash's first showing, on the main queue's first turn after
// the launch: time that passes before the first picture is not taken from them.
TEST_F(LaunchTest, TheSplashCountsItsSecondsFromItsFirstShowing)
{
    launchAgain();
    // Moves the clock without giving the main queue a turn, so a second passes before the splash
    // is first shown.
    Clock::advanceManual(seconds(1));
    settle();
    // If the count began at the launch, 1 + 2.99 = 3.99 seconds would have passed by now and the
    // drawer would be up. Counted from the first showing, 0.01 is still missing.
    RunLoop::main().advance(seconds(LumoraAppDelegate::kSplashSeconds - 0.01));
    settle();
    EXPECT_EQ(app->rootDrawer(), nullptr);
    RunLoop::main().advance(seconds(0.01));
    ASSERT_TRUE(waitFor([&] { return app->rootDrawer() != nullptr; }));
}

// Behind the splash the room's chat pages load in hidden views, for the first room to take
// over; when no room opens they wait, and go with the application's end.
TEST_F(LaunchTest, TheSplashLoadsTheRoomPagesAheadAndTheEndReleasesThem)
{
    const std::string pages[] = {"static/html/android/chat.html", "static/html/android/chatPrivate.html"};
    launchAgain();
    ASSERT_TRUE(splash());
    // The count says that both views exist but not that they have finished, so the loading state
    // is asked for as well.
    ASSERT_TRUE(waitFor([&] {
        return WarmPages::waitingCount() == 2 && std::none_of(std::begin(pages), std::end(pages), [](const auto& page) {
                   return WarmPages::stillLoading(ClientConfig::webRoot() + page);
               });
    }));
    // A copy of the list, so both searches look at the same set of requests.
    const auto requests = service.requests();
    for (const auto& page : pages)
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const auto& r) { return r.path.ends_with(page); }))
            << page;
    EXPECT_EQ(app->rootDrawer(), nullptr); // the splash still shows

    UIApplication::sharedApplication().terminate();
    // Nobody took the pages over, so it falls to termination to release them.
    EXPECT_EQ(WarmPages::waitingCount(), 0u);
}

TEST_F(LaunchTest, HandedOverURLsGoToTheFirstTaker)
{
    // No launch runs here, so the window that the share messages appear on, and the WeChat
    // registration below, are set up by hand.
    app->window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    // The session is held for the whole test because the authorisation link has to find it and
    // leave the token there.
    auto session = QQOAuth::create(ClientConfig::qqAppId(), {});
    WeChatApi::registerApp(ClientConfig::weChatAppId());
    const std::string host = service.webRoot().substr(std::string("http://").size());
    const std::string deepLink = "lumora://" + host.substr(0, host.find('/')) + "/?action=openInfo&userId=77";
    auto& application = UIApplication::sharedApplication();

    EXPECT_TRUE(application.handleOpenURL(QQOAuth::authorizationURL(ClientConfig::qqAppId(), "tok", "oid", 3600), "qq"));
    EXPECT_EQ(session->accessToken(), "tok");

    // Result 0 brings the success message and -2 the failure message. Both count as handled.
    EXPECT_TRUE(application.handleOpenURL(WeChatApi::sendResultURL(0), "wechat"));
    EXPECT_TRUE(uitest::findByText(*app->window, "分享成功"));
    EXPECT_TRUE(application.handleOpenURL(WeChatApi::sendResultURL(-2), "wechat"));
    EXPECT_TRUE(uitest::findByText(*app->window, "分享失败"));

    // A message opened in WeChat carries a link of ours; it waits until the client is active.
    EXPECT_TRUE(application.handleOpenURL(WeChatApi::showMessageURL(deepLink), "wechat"));
    EXPECT_EQ(defaults().objectForKey("openInfo"), (json{{"action", "openInfo"}, {"userId", "77"}}));
    // Removed so that the same value, found again after the next link, must have been written by
    // that link.
    defaults().removeObjectForKey("openInfo");

    EXPECT_TRUE(application.handleOpenURL(deepLink, "safari"));
    EXPECT_EQ(defaults().objectForKey("openInfo"), (json{{"action", "openInfo"}, {"userId", "77"}}));
    // An unknown scheme is answered with true as well, so the return value does not tell whether
    // anyone took the link; the checks on stored values do.
    EXPECT_TRUE(application.handleOpenURL("other://nothing", "safari"));
}

// A login screen replaced while it is shown leaves the window, so only the new one is there.
TEST_F(LaunchTest, ALoginScreenReplacesTheOneShownBefore)
{
    app->window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    // One asker serves both calls, so the second screen cannot differ merely because someone else
    // asked.
    auto asker = std::make_shared<LoginRefresh>();
    app->showLoginView(asker);
    auto first = std::dynamic_pointer_cast<LoginViewController>(app->valueForKey("loginViewController"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->view()->superview(), app->window.get());
    EXPECT_EQ(first->delegate(), asker);

    app->showLoginView(asker);
    auto second = std::dynamic_pointer_cast<LoginViewController>(app->valueForKey("loginViewController"));
    ASSERT_TRUE(second);
    // The first screen is still held here, so its address cannot be reused and the inequality
    // really means a new object.
    EXPECT_NE(second, first);
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(second->view()->superview(), app->window.get());
    // The new screen must also be the frontmost view, above whatever else the window holds.
    EXPECT_EQ(app->window->subviews().back(), second->view());
}

// The background task's expiry logs and ends it, so the system suspends the client; a return
// to the foreground ends a task still running.
TEST_F(LaunchTest, TheBackgroundTaskEndsOnExpiryOrOnReturn)
{
    auto& application = UIApplication::sharedApplication();
    const auto allowance = seconds(UIApplication::kBackgroundAllowanceSeconds);
    LogCapture log;
    application.enterBackground();
    EXPECT_EQ(application.runningBackgroundTaskCount(), 1u);
    // Returning before the allowance is used up ends the task, so the count drops without any
    // expiry.
    application.enterForeground();
    EXPECT_EQ(application.runningBackgroundTaskCount(), 0u);

    // Going to the background again starts a fresh task. This time the whole allowance passes, and
    // expiry must both log and end it.
    application.enterBackground();
    RunLoop::main().advance(allowance);
    EXPECT_TRUE(log.contains("程序关闭"));
    EXPECT_EQ(application.runningBackgroundTaskCount(), 0u);
}

// The Alipay return is asked first: a result ends the routing, and with no payment of ours open
// it is only a claim that changes nothing (no word, no read); a link of ours without a result
// goes on to the router.
TEST_F(LaunchTest, AnAlipayReturnIsReadBeforeEveryOtherTaker)
{
    app->window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    app->window->makeKeyAndVisible();
    auto& application = UIApplication::sharedApplication();
    // With a user set, the absence of a getUserInfo request below cannot be put down to nobody
    // being logged in.
    UserInfo::sharedInstance().userId = "77";
    // Returns the text of the latest alert, or an empty string if there is none, and removes all
    // visible alerts so that the next check sees only new ones.
    auto shownMessage = [] {
        auto alerts = UIAlertView::visibleAlerts();
        std::string message = alerts.empty() ? "" : alerts.back()->message();
        for (auto& alert : alerts)
            alert->removeFromSuperview();
        return message;
    };

    // Two different result codes must have the same effect, since no payment is open for either.
    for (const int status : {6001, 9000}) {
        EXPECT_TRUE(application.handleOpenURL(AlipayApi::returnURL("lumora", status), "alipay")) << status;
        // Gives a request or an alert time to appear before their absence is checked.
        settle();
        EXPECT_EQ(shownMessage(), "") << status;
    }
    EXPECT_FALSE(requested("MobileService.UserService.getUserInfo"));
    // The result link went no further than the Alipay step, so the router stored nothing.
    EXPECT_FALSE(defaults().objectForKey("openInfo"));

    const std::string host = service.webRoot().substr(std::string("http://").size());
    // This link carries no payment result. It passes the Alipay step and ends as a stored openInfo
    // entry.
    EXPECT_TRUE(application.handleOpenURL("lumora://" + host.substr(0, host.find('/')) + "/?action=openInfo&userId=77",
                                          "safari"));
    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(defaults().objectForKey("openInfo"), (json{{"action", "openInfo"}, {"userId", "77"}}));
    // The user record is shared by the process, so the id must not reach the next test.
    UserInfo::sharedInstance().userId.clear();
}
