/*
 * Drives the shared application object through launch, background and foreground, URL opening, the
 * status bar and background tasks, and checks what comes out. The fixture resets that one
 * process-wide object before and after each test. The delegate and a notification observer append
 * to the same log, so the order between the two kinds of call can be checked as well as the calls
 * themselves. The background allowance is run down by advancing the main run loop by hand instead
 * of waiting.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "tests/testkit/PrivateDesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

// The initializer runs the call while the program starts up, ahead of the tests gtest runs from
// main; the constant exists only for that effect.
[[maybe_unused]] const bool kOwnDesktop = testkit::PrivateDesktop::makeBeforeTheTests();

struct Recorder : UIApplicationDelegate {
    // A reference to the fixture's vector, so delegate calls and notifications share one list; the
    // vector has to outlive any call to this object.
    std::vector<std::string>& log;
    explicit Recorder(std::vector<std::string>& l) : log(l) {}
    bool applicationDidFinishLaunching(UIApplication*) override
    {
        note("launch");
        return true;
    }
    void applicationWillResignActive(UIApplication*) override { note("resign"); }
    void applicationDidEnterBackground(UIApplication*) override { note("background"); }
    void applicationWillEnterForeground(UIApplication*) override { note("foreground"); }
    void applicationDidBecomeActive(UIApplication*) override { note("active"); }
    void note(const char* what) { log.push_back(what); }
};

struct AppFixture : testing::Test {
    UIApplication& app = UIApplication::sharedApplication();
    std::vector<std::string> log;
    AppFixture()
    {
        app.reset();
        app.setDelegate(std::make_shared<Recorder>(log));
        NotificationCenter::defaultCenter().addObserver(this, [this](const Notification& n) {
            if (n.name.starts_with("UIApplication"))
                log.push_back(n.name.substr(13));
        }, "");
    }
    ~AppFixture() override
    {
        // The observer block captures this, so it has to leave the shared center before the
        // fixture is destroyed.
        NotificationCenter::defaultCenter().removeObserver(this);
        app.reset();
    }
};

TEST_F(AppFixture, StateMovesInThePhonesOrderAndOnlyWhenItChanges)
{
    EXPECT_TRUE(app.finishLaunching());
    app.enterBackground();
    // The repeat finds the state unchanged and must add nothing to the log.
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(app.applicationState(), UIApplicationStateActive);
    // After the launch entry, the delegate hears of each change before its notification is posted.
    // Leaving passes through resign, then background; returning passes through foreground, then
    // active.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "launch", "active", "DidBecomeActiveNotification", "resign", "WillResignActiveNotification",
                       "background", "DidEnterBackgroundNotification", "foreground",
                       "WillEnterForegroundNotification", "active", "DidBecomeActiveNotification"}));
}

// The status bar lies over the screens: it has a frame while it shows, but the application
// frame is the whole screen either way, so no screen stops 20 points short of the foot.
TEST_F(AppFixture, OpenedUrlsAreKeptAndTheStatusBarTakesNoRoomOfTheApplicationFrame)
{
    // The desktop has a browser, but no application for another phone application's address.
    EXPECT_TRUE(app.canOpenURL("https://example.invalid/pay"));
    EXPECT_FALSE(app.canOpenURL("itms-apps://app/id1"));
    EXPECT_FALSE(app.openURL("itms-apps://app/id1"));
    app.setURLOpener([](const std::string& url) { return url.starts_with("http"); });
    EXPECT_TRUE(app.openURL("https://example.invalid/pay"));
    EXPECT_FALSE(app.openURL("weixin://"));
    // Both refused addresses are missing: only an address that was really opened is kept.
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"https://example.invalid/pay"}));

    EXPECT_EQ(app.statusBarFrame(), CGRectMake(0, 0, 320, 20));
    EXPECT_EQ(UIScreen::mainScreen().applicationFrame(), CGRectMake(0, 0, 320, 568));
    app.setStatusBarHidden(true, UIStatusBarAnimationFade);
    EXPECT_EQ(app.statusBarFrame(), CGRectZero);
    EXPECT_EQ(UIScreen::mainScreen().applicationFrame(), CGRectMake(0, 0, 320, 568));
}

// The allowance counts from entering the background; only tasks still running then expire,
// and coming back to the foreground stops the count.
TEST_F(AppFixture, BackgroundTasksStillRunningExpireWhenTheAllowanceRunsOut)
{
    const auto allowance = seconds(UIApplication::kBackgroundAllowanceSeconds);
    std::vector<std::string> expired;
    auto task = [&](const char* name) {
        return app.beginBackgroundTaskWithExpirationHandler([&expired, name] { expired.push_back(name); });
    };
    EXPECT_EQ(app.beginBackgroundTaskWithExpirationHandler({}), UIBackgroundTaskInvalid);
    app.finishLaunching();
    // Begun before the background is entered, yet it expires together with "late", which began
    // after.
    auto early = task("early");
    app.enterBackground();
    auto ended = task("ended");
    auto late = task("late");
    EXPECT_NE(early, UIBackgroundTaskInvalid);
    EXPECT_NE(early, late);
    app.endBackgroundTask(ended);
    app.endBackgroundTask(UIBackgroundTaskInvalid);

    // Stopping a millisecond short and then adding it pins the expiry to the exact end of the
    // allowance.
    RunLoop::main().advance(allowance - seconds(0.001));
    EXPECT_TRUE(expired.empty());
    RunLoop::main().advance(seconds(0.001));
    EXPECT_EQ(expired, (std::vector<std::string>{"early", "late"}));

    app.endBackgroundTask(early);
    app.endBackgroundTask(late);
    expired.clear();
    app.enterForeground();
    task("foreground");
    // Twice the allowance passes in the foreground without an expiry, and the task still counts as
    // running.
    RunLoop::main().advance(allowance * 2);
    EXPECT_TRUE(expired.empty());
    EXPECT_EQ(app.runningBackgroundTaskCount(), 1u);
}

} // namespace
