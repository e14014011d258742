/*
 * Runs the app runner without a display and checks launching, writing screens as pictures,
 * refusing unusable folders and reporting data that cannot be stored. The order is prepare,
 * launch, then one frame call for each picture. Frame times are passed in by the tests, while
 * delayed work runs on the run loop's own clock, so seconds pass without waiting. The application,
 * the folders, the user defaults and the alerts are shared by the whole process, so tests have to
 * leave them as they found them.
 */
#include "app/AppRunner.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WriteRetry.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// Shows one label, changed a second after the launch.
struct LabelDelegate : UIApplicationDelegate {
    bool applicationDidFinishLaunchingWithOptions(UIApplication*, const nlohmann::json& options) override
    {
        launchOptions = options;
        window = std::make_shared<UIWindow>(CGRectMake(0, 0, 160, 120));
        window->setBackgroundColor(UIColor::whiteColor());
        label = std::make_shared<UILabel>(CGRectMake(10, 10, 140, 30));
        label->setText("第一屏");
        window->addSubview(label);
        window->makeKeyAndVisible();
        // Waits on the run loop's clock, so the second text comes only when a test advances it by
        // a second.
        RunLoop::main().performAfter(seconds(1), this, "change", [this] { label->setText("第二屏"); });
        return true;
    }
    bool applicationOpenURL(UIApplication*, const std::string& url, const std::string& source) override
    {
        openedURL = url;
        return true;
    }
    nlohmann::json launchOptions;
    std::string openedURL;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UILabel> label;
};

class AppRunnerTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The shared application still knows this test's delegate, so it is reset before another
        // test launches its own.
        UIApplication::sharedApplication().reset();
        std::filesystem::remove_all(output);
    }
    // A headless runner writing to `output`, launched at `t`.
    std::unique_ptr<AppRunner> launchHeadless(std::shared_ptr<UIApplicationDelegate> delegate,
                                              std::chrono::steady_clock::time_point t)
    {
        AppOptions options;
        options.display = DisplayMode::Headless;
        options.output = output;
        auto runner = std::make_unique<AppRunner>(options);
        // The result of prepare is a problem, if there is one, so an empty result means ready.
        EXPECT_FALSE(runner->prepare());
        EXPECT_TRUE(runner->launch(std::move(delegate), t));
        return runner;
    }
    std::filesystem::path output = AppFolders::home() / "runner-output";
};

} // namespace

TEST_F(AppRunnerTest, LaunchHandsOverThePushPayloadAndTheLink)
{
    AppOptions options;
    options.display = DisplayMode::Headless;
    options.output = output;
    // The payload and the link take different ways to the delegate: the payload lies in the launch
    // options under the remote notification key, while the link comes through the open URL call.
    options.pushPayload = {{"aps", {{"alert", "开播了"}}}, {"starId", "2002"}};
    options.openURL = "lumora://127.0.0.1/?action=openInfo&userId=2002";
    AppRunner runner(options);
    ASSERT_FALSE(runner.prepare());
    auto delegate = std::make_shared<LabelDelegate>();
    ASSERT_TRUE(runner.launch(delegate, std::chrono::steady_clock::now()));
    EXPECT_EQ(delegate->launchOptions["UIApplicationLaunchOptionsRemoteNotificationKey"]["starId"], "2002");
    EXPECT_EQ(delegate->openedURL, options.openURL);
    EXPECT_EQ(UIApplication::sharedApplication().applicationState(), UIApplicationStateActive);
}

TEST_F(AppRunnerTest, HeadlessWritesEachSettledScreenOnce)
{
    auto t = std::chrono::steady_clock::now();
    auto launched = launchHeadless(std::make_shared<LabelDelegate>(), t);
    AppRunner& runner = *launched;

    // The first frame only starts the quiet time. At 200 ms it is too short, at 500 ms the picture
    // is written, and at 900 ms the same picture is not written again.
    runner.frame(t);
    runner.frame(t + 200ms);
    EXPECT_EQ(runner.screensWritten(), 0) << "not quiet long enough yet";
    runner.frame(t + 500ms);
    EXPECT_TRUE(std::filesystem::exists(output / "screen-001.png"));
    runner.frame(t + 900ms);
    EXPECT_EQ(runner.screensWritten(), 1) << "the same picture is not written again";

    // This moves the run loop's clock and not the frame times, which go on from 900 to 1000 ms
    // below.
    RunLoop::main().advance(seconds(1)); // the label changes
    runner.frame(t + 1000ms);
    runner.frame(t + 1200ms);
    EXPECT_EQ(runner.screensWritten(), 1);
    // The new picture was first seen at 1000 ms, so its own quiet time counts from there: 200 ms
    // is too short again and 500 ms is enough.
    runner.frame(t + 1500ms);
    EXPECT_EQ(runner.screensWritten(), 2);
    EXPECT_TRUE(std::filesystem::exists(output / "screen-002.png"));
}

TEST_F(AppRunnerTest, HeadlessWritesAScreenThatNeverSettlesOnceEveryTwoSeconds)
{
    auto t = std::chrono::steady_clock::now();
    auto delegate = std::make_shared<LabelDelegate>();
    auto launched = launchHeadless(delegate, t);
    AppRunner& runner = *launched;

    // A new picture every frame, as a playing video draws.
    for (int frame = 0; frame <= 50; ++frame) {
        // The text differs in each frame, so the picture is never quiet and only the two-second
        // rule can write it.
        delegate->label->setText("第" + std::to_string(frame) + "帧");
        runner.frame(t + frame * 100ms);
        if (frame == 19)
            EXPECT_EQ(runner.screensWritten(), 0) << "a slide or a fade is not written half-way";
    }
    EXPECT_EQ(runner.screensWritten(), 2);
}

TEST_F(AppRunnerTest, ReportsStepsAndFoldersItCannotUse)
{
    AppOptions badSteps;
    badSteps.display = DisplayMode::Headless;
    badSteps.output = output;
    badSteps.steps = output / "missing-steps.txt";
    auto problem = AppRunner(badSteps).prepare();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("missing-steps.txt"), std::string::npos);

    AppOptions folderAsSteps = badSteps;
    // The home folder exists, so this reaches the check for a folder and not the one for a missing
    // file.
    folderAsSteps.steps = AppFolders::home();
    problem = AppRunner(folderAsSteps).prepare();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("is a folder"), std::string::npos);

    // Folders that cannot be made, and one that exists but takes no files (whoever runs this).
    struct Folder {
        // A pointer to the member lets one loop put the path into either the output or the home
        // option.
        std::filesystem::path AppOptions::*field;
        const char* path;
        const char* problemHas;
    } folders[] = {
        {&AppOptions::output, "/proc/lumora-cannot-be-here", "cannot make the output folder"},
        {&AppOptions::output, "/proc", "cannot write in the output folder /proc"},
        {&AppOptions::home, "/proc/lumora-cannot-be-here", "cannot make the home folder"},
        {&AppOptions::home, "/proc", "cannot write in the home folder /proc"},
    };
    // Kept for comparison: a refused prepare must leave the app's home folder as it was.
    const auto home = AppFolders::home();
    for (const Folder& f : folders) {
        SCOPED_TRACE(f.path);
        AppOptions options;
        options.display = DisplayMode::Headless;
        options.output = output;
        // Replaces one of the two folders after a usable output was set, so in the home rows only
        // the home can be at fault.
        options.*f.field = f.path;
        problem = AppRunner(options).prepare();
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(f.problemHas), std::string::npos) << *problem;
        EXPECT_EQ(AppFolders::home(), home);
    }
}

// Stored data the disk refuses is told by one alert, however often the write is tried again.
TEST_F(AppRunnerTest, StoredDataTheDiskRefusesIsToldOnce)
{
    auto runner = launchHeadless(std::make_shared<LabelDelegate>(), std::chrono::steady_clock::now());
    // However the test ends, the disk takes writes again, the waiting ones are done and the
    // alert is gone, so that the later cases of this binary start as usual.
    struct DiskFreedAtTheEnd {
        ~DiskFreedAtTheEnd()
        {
            // The order matters: the disk is freed first, then the retry interval passes so that
            // waiting writes succeed, and only then are the alerts removed.
            simulateFullDiskUnder({});
            RunLoop::main().advance(WriteRetry::kInterval);
            for (const auto& alert : UIAlertView::visibleAlerts())
                alert->removeFromSuperview();
        }
    } freed;
    simulateFullDiskUnder(AppFolders::home());
    // Two values for one key make two refused writes, each of which could raise an alert of its
    // own.
    for (const char* name : {"anchor", "anchor2"}) {
        UserDefaults::standardUserDefaults().setObject(name, "lumora_loginName");
        EXPECT_FALSE(UserDefaults::standardUserDefaults().synchronize());
    }
    RunLoop::main().runPending();
    // Passing one interval makes the write be tried again while the disk is still full. That
    // further failure must not add an alert.
    RunLoop::main().advance(WriteRetry::kInterval);
    RunLoop::main().runPending();
    ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(UIAlertView::visibleAlerts()[0]->title(), "无法保存数据");
    ViewRenderer::renderScreenToPNG((AppFolders::home() / "stored-data-not-written.png").string(), 1);

    // An empty path ends the simulation. The next retry, one interval later, can then write, and
    // nothing is left waiting.
    simulateFullDiskUnder({});
    RunLoop::main().advance(WriteRetry::kInterval);
    EXPECT_EQ(WriteRetry::waiting(), 0u);
}
