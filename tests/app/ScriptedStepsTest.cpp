#include "app/ScriptedSteps.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/ViewQuery.h"
#include "platform/ui/web/UIWebView.h"
#include "tests/platform/ui/WebEngineReady.h"
#include "tests/platform/ui/WebLoadRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace lumora;

namespace {

struct TapCounter {
    void tapped() { Log::write("开始 tapped " + std::to_string(++taps)); }
    int taps = 0;
};

} // namespace

TEST(ScriptedSteps, NamesTheFirstLineItCannotRead)
{
    for (const char* text : {"1 tap 10", "x tap 1 2", "-1 tap 1 2", "1 jump", "1 tap-text", "1 drag 1 2 3",
                             "1 tap 1 2 3", "1 drag 1 2 3 4 0", "1 drag 1 2 3 4 soon",
                             "1 drag 1 2 3 4 1 2", "1 type -1 abc", "+ tap 1 2", "+-1 tap 1 2", "1s tap 1 2",
                             "1 key Enter", "1 key", "1 wait 0 登录", "1 wait 5", "1 wait-page soon 你好",
                             "1 write", "1 quit now", "9 tap 1 2\n1 tap 1 2"}) {
        auto parsed = ScriptedSteps::parse(std::string("# a comment\n\n") + text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        EXPECT_TRUE(std::get<std::string>(parsed).starts_with("step 3 ") ||
                    std::get<std::string>(parsed).starts_with("step 4 comes before"))
            << std::get<std::string>(parsed);
    }
}

namespace {

// A window with a button "开始" that counts its taps and a text field below it.
struct StepsWindow {
    StepsWindow()
    {
        window->makeKeyAndVisible();
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(20, 20, 100, 40));
        button->setTitle("开始", UIControlStateNormal);
        button->addTarget(counter, &TapCounter::tapped, UIControlEventTouchUpInside);
        window->addSubview(button);
        window->addSubview(field);
    }

    ScriptedSteps steps(const std::string& text)
    {
        auto parsed = ScriptedSteps::parse(text);
        EXPECT_TRUE(std::holds_alternative<ScriptedSteps>(parsed)) << std::get<std::string>(parsed);
        return std::get<ScriptedSteps>(parsed);
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<TapCounter> counter = std::make_shared<TapCounter>();
    std::shared_ptr<UITextField> field = std::make_shared<UITextField>(CGRectMake(20, 100, 200, 30));
};

} // namespace

// The same steps, saved with LF or with CRLF line ends.
TEST(ScriptedSteps, PlaysEachStepOnceWhenItsTimeHasCome)
{
    for (const std::string end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end.size());
        StepsWindow screen;
        auto steps = screen.steps("0.5 tap-text 开始" + end + "1 tap 70 40 # the same button" + end + end +
                                  "2 type 0 lumora_demo" + end + "+1 key Backspace" + end);
        EXPECT_EQ(steps.playDue(*screen.window, 0.4), ScriptedSteps::Progress::Playing);
        EXPECT_EQ(screen.counter->taps, 0);
        steps.playDue(*screen.window, 1.0);
        EXPECT_EQ(screen.counter->taps, 2);
        steps.playDue(*screen.window, 2.5);
        EXPECT_EQ(screen.field->text(), "lumora_demo");
        // "+1" counts from when the typing was done, not from its time in the file.
        EXPECT_EQ(steps.playDue(*screen.window, 3.4), ScriptedSteps::Progress::Playing);
        EXPECT_EQ(steps.playDue(*screen.window, 3.5), ScriptedSteps::Progress::Finished);
        EXPECT_EQ(screen.field->text(), "lumora_dem");
        EXPECT_TRUE(steps.shortfall().empty());
    }
}

// A wait holds the steps after it until its text shows (or, for a log wait, is logged after the
// step before); writing and keys go to the input that has the keyboard, as a user types after
// tapping it.
TEST(ScriptedSteps, WaitsForWhatAUserWouldSeeAndTypesWhereTheKeyboardIs)
{
    StepsWindow screen;
    auto steps = screen.steps("0 wait 5 欢迎\n+0 tap 120 115\n+0 write 你好\n+0 key Return\n"
                              "+0 wait-log 5 已进入\n+0.5 quit\n");
    EXPECT_EQ(steps.playDue(*screen.window, 1), ScriptedSteps::Progress::Playing);
    EXPECT_FALSE(screen.field->isFirstResponder());
    screen.window->addSubview(std::make_shared<UILabel>(CGRectMake(0, 200, 100, 20)));
    uitest::findAllOfClass<UILabel>(*screen.window).back()->setText("欢迎");
    Log::write("已进入 before the keyboard was used"); // logged before the step before: not counted
    EXPECT_EQ(steps.playDue(*screen.window, 4), ScriptedSteps::Progress::Playing);
    EXPECT_TRUE(screen.field->isFirstResponder());
    EXPECT_EQ(screen.field->text(), "你好");
    Log::write("room 已进入");
    EXPECT_EQ(steps.playDue(*screen.window, 5), ScriptedSteps::Progress::Playing);
    EXPECT_EQ(steps.playDue(*screen.window, 5.5), ScriptedSteps::Progress::Quit);
}

// A wait for a page's text reads the shown pages without holding the loop, a page's process being
// seconds from answering at times (a new one starting): the step hands out the reads and returns,
// and the answers count on a later turn.
TEST(ScriptedSteps, AWaitForAPagesTextDoesNotHoldTheLoop)
{
    ASSERT_TRUE(webEngineReady());
    StepsWindow screen;
    auto page = std::make_shared<UIWebView>(CGRectMake(0, 200, 320, 200));
    auto loads = std::make_shared<WebLoadRecorder>();
    page->setDelegate(loads);
    screen.window->addSubview(page);
    page->loadHTMLString("<body>页面上的一句</body>", "http://127.0.0.1/");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return loads->settled(); }, kPageWait));

    auto steps = screen.steps("0 wait-page 1000 上的一句\n");
    bool served = false;
    RunLoop::main().post([&] { served = true; });
    EXPECT_EQ(steps.playDue(*screen.window, 0), ScriptedSteps::Progress::Playing);
    EXPECT_FALSE(served) << "the step ran the loop";
    double now = 0;
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return steps.playDue(*screen.window, now += 0.05) == ScriptedSteps::Progress::Finished; }, kPageWait))
        << steps.shortfall();
}

// A tap that makes the program log at once: the line belongs to the tap, and the wait below it
// sees it. So do lines logged in the same turn as the line a wait above it waited for.
TEST(ScriptedSteps, AWaitForTheLogSeesWhatTheStepAboveLogged)
{
    StepsWindow screen;
    auto steps = screen.steps("0 tap-text 开始\n+0 wait-log 1 开始 tapped 1\n");
    EXPECT_EQ(steps.playDue(*screen.window, 0), ScriptedSteps::Progress::Finished) << steps.shortfall();

    auto waits = screen.steps("0 wait-log 5 room entered\n+0 wait-log 5 splash ended\n");
    EXPECT_EQ(waits.playDue(*screen.window, 0), ScriptedSteps::Progress::Playing);
    Log::write("room entered");
    Log::write("splash ended");
    EXPECT_EQ(waits.playDue(*screen.window, 1), ScriptedSteps::Progress::Finished) << waits.shortfall();
}

// What cannot be done ends the steps, naming the step and its line; later steps never play.
TEST(ScriptedSteps, AStepThatCannotBeDoneFallsShortAndNamesItself)
{
    struct Case {
        const char* steps;
        double at;
        const char* says;
    } cases[] = {
        {"1 tap-text 没有\n2 tap-text 开始\n", 5, "step 1 (line 1) fell short: nothing shows \"没有\""},
        {"# wait\n1 wait 2 没有\n2 tap-text 开始\n", 3.5, "step 1 (line 2) fell short: nothing showed \"没有\" within 2 s"},
        {"1 tap 1 1\n2 write abc\n3 tap-text 开始\n", 5, "step 2 (line 2) fell short: no text input has the keyboard"},
        {"1 type 3 abc\n", 5, "step 1 (line 1) fell short: no text field 3 is shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        StepsWindow screen;
        auto steps = screen.steps(c.steps);
        LogCapture log;
        steps.playDue(*screen.window, 1);
        EXPECT_EQ(steps.playDue(*screen.window, c.at), ScriptedSteps::Progress::FellShort);
        EXPECT_EQ(steps.shortfall(), c.says);
        EXPECT_TRUE(log.contains(c.says));
        EXPECT_EQ(screen.counter->taps, 0);
    }

    // A button under another view is shown but out of a finger's reach: a wait for its reach
    // runs out, and a tap on its text is not made. Each says what lies over it.
    {
        StepsWindow covered;
        covered.window->addSubview(std::make_shared<UIView>(CGRectMake(0, 0, 320, 80)));
        auto steps = covered.steps("0 wait 2 开始\n+0 wait-reach 2 开始\n");
        LogCapture log;
        steps.playDue(*covered.window, 1);
        EXPECT_EQ(steps.playDue(*covered.window, 3.5), ScriptedSteps::Progress::FellShort);
        EXPECT_EQ(steps.shortfall(), "step 2 (line 2) fell short: nothing within reach showed \"开始\" within 2 s");
        EXPECT_TRUE(log.contains("a tap on \"开始\" would reach a lumora::UIView at (0, 0, 320 x 80)"));

        auto tap = covered.steps("0 tap-text 开始\n");
        EXPECT_EQ(tap.playDue(*covered.window, 0), ScriptedSteps::Progress::FellShort);
        EXPECT_EQ(tap.shortfall(), "step 1 (line 1) fell short: \"开始\" is covered: a tap on it would reach a "
                                   "lumora::UIView at (0, 0, 320 x 80)");
        EXPECT_EQ(covered.counter->taps, 0);
    }

    StepsWindow screen;
    auto steps = screen.steps("1 tap-text 开始\n60 tap-text 开始\n");
    steps.playDue(*screen.window, 30);
    steps.runEnded(30);
    EXPECT_EQ(steps.shortfall(), "step 2 (line 2) fell short: the run ended after 30 s, before it was done");
}

// Of two views showing the text, a tap goes to the one a finger reaches, though another lies
// above it in drawing order (covered in its turn).
TEST(ScriptedSteps, ATapOnTextGoesToTheCopyAFingerReaches)
{
    StepsWindow screen;
    auto hidden = UIButton::buttonWithType(UIButtonTypeCustom);
    hidden->setFrame(CGRectMake(20, 300, 100, 40));
    hidden->setTitle("开始", UIControlStateNormal);
    screen.window->addSubview(hidden);
    screen.window->addSubview(std::make_shared<UIView>(CGRectMake(0, 280, 320, 100)));
    auto steps = screen.steps("0 tap-text 开始\n");
    EXPECT_EQ(steps.playDue(*screen.window, 0), ScriptedSteps::Progress::Finished) << steps.shortfall();
    EXPECT_EQ(screen.counter->taps, 1);
}

// A drag given a duration moves the finger with the time that passes and rests it before it
// lifts: the list under it ends where the finger did, with nothing left to glide on.
TEST(ScriptedSteps, ADragWithADurationLeavesTheListWhereTheFingerStopped)
{
    StepsWindow screen;
    auto list = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 480));
    list->setContentSize(CGSizeMake(320, 3000));
    screen.window->addSubview(list);
    auto steps = screen.steps("0 drag 160 400 160 100 1\n");
    constexpr double kFrame = 0.016;
    double now = 0;
    for (; steps.playDue(*screen.window, now) == ScriptedSteps::Progress::Playing && now < 5; now += kFrame) {
        Clock::advanceManual(std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(kFrame)));
        if (std::abs(now - 0.5) < kFrame / 2)
            EXPECT_NEAR(list->contentOffset().y, 150, 10) << "half way after half the time";
    }
    EXPECT_NEAR(now, 1, 3 * kFrame) << "the finger lifted once the time was up";
    RunLoop::main().advance(std::chrono::seconds(3)); // any glide would run now
    EXPECT_EQ(list->contentOffset().y, 300);
}

// Every steps file of the demo, and every one that scripts/demo hands to a launch, is there and
// is read whole, so that a broken line fails here rather than silently in the demo.
TEST(ScriptedSteps, TheDemosStepsFilesAreUnderstood)
{
    const std::filesystem::path source(LUMORA_DEMO_FOLDER);
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return in ? std::optional(text.str()) : std::nullopt;
    };
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(source / "app/demo"))
        if (entry.path().extension() == ".steps")
            files.insert(entry.path());
    const auto script = read(source / "scripts/demo");
    ASSERT_TRUE(script);
    const std::regex named(R"(--steps\s+(app/demo/[^\s"]+))");
    size_t used = 0;
    for (std::sregex_iterator it(script->begin(), script->end(), named), end; it != end; ++it, ++used)
        files.insert(source / (*it)[1].str());
    EXPECT_GE(used, 1u) << "scripts/demo plays no steps file";

    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        auto text = read(file);
        ASSERT_TRUE(text) << "missing";
        auto parsed = ScriptedSteps::parse(*text);
        ASSERT_TRUE(std::holds_alternative<ScriptedSteps>(parsed)) << std::get<std::string>(parsed);
        EXPECT_GT(std::get<ScriptedSteps>(parsed).size(), 0u);
    }
}
