#include "app/ScriptedSteps.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace lumora;

namespace {

struct TapCounter {
    void tapped() { ++taps; }
    int taps = 0;
};

} // namespace

TEST(ScriptedSteps, NamesTheFirstLineItCannotRead)
{
    for (const char* text : {"1 tap 10", "x tap 1 2", "-1 tap 1 2", "1 jump", "1 tap-text", "1 drag 1 2 3",
                             "1 tap 1 2 3", "1 type -1 abc"}) {
        auto parsed = ScriptedSteps::parse(std::string("# a comment\n\n") + text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        EXPECT_EQ(std::get<std::string>(parsed).rfind("step 3 ", 0), 0u) << std::get<std::string>(parsed);
    }
}

// The same steps, saved with LF or with CRLF line ends.
TEST(ScriptedSteps, PlaysEachStepOnceWhenItsTimeHasCome)
{
    for (const std::string end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end.size());
        auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
        window->makeKeyAndVisible();
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(20, 20, 100, 40));
        button->setTitle("开始", UIControlStateNormal);
        auto counter = std::make_shared<TapCounter>();
        const int& taps = counter->taps;
        button->addTarget(counter, &TapCounter::tapped, UIControlEventTouchUpInside);
        window->addSubview(button);
        auto field = std::make_shared<UITextField>(CGRectMake(20, 100, 200, 30));
        window->addSubview(field);

        auto parsed = ScriptedSteps::parse("2 type 0 lumora_demo" + end + "0.5 tap-text 开始" + end +
                                           "1 tap 70 40 # the same button" + end + end + "3 tap-text 没有" + end);
        ASSERT_TRUE(std::holds_alternative<ScriptedSteps>(parsed)) << std::get<std::string>(parsed);
        auto steps = std::get<ScriptedSteps>(parsed);
        LogCapture log;
        steps.playDue(*window, 0.4);
        EXPECT_EQ(taps, 0);
        steps.playDue(*window, 1.0);
        EXPECT_EQ(taps, 2);
        steps.playDue(*window, 1.5);
        EXPECT_EQ(taps, 2);
        EXPECT_FALSE(steps.finished());
        steps.playDue(*window, 10);
        EXPECT_EQ(field->text(), "lumora_demo");
        EXPECT_TRUE(log.contains("nothing shows \"没有\""));
        EXPECT_TRUE(steps.finished());
    }
}

// A wait holds the steps after it, whatever their times, until its text is shown (and, for a
// reach, until a finger would reach it).
TEST(ScriptedSteps, AWaitHoldsTheLaterStepsUntilItsTextIsShown)
{
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(20, 20, 100, 40));
    button->setTitle("充值", UIControlStateNormal);
    button->setHidden(true);
    auto counter = std::make_shared<TapCounter>();
    button->addTarget(counter, &TapCounter::tapped, UIControlEventTouchUpInside);
    window->addSubview(button);

    auto cover = std::make_shared<UIButton>(CGRectMake(0, 0, 320, 480));
    window->addSubview(cover);
    auto parsed = ScriptedSteps::parse("0 wait-text 充值\n0 wait-reach 充值\n0 tap-text 充值\n");
    ASSERT_TRUE(std::holds_alternative<ScriptedSteps>(parsed));
    auto steps = std::get<ScriptedSteps>(parsed);
    steps.playDue(*window, 5);
    EXPECT_EQ(counter->taps, 0);
    EXPECT_FALSE(steps.finished());
    button->setHidden(false);
    steps.playDue(*window, 5.1);
    EXPECT_EQ(counter->taps, 0) << "shown, but out of a finger's reach";
    cover->removeFromSuperview();
    steps.playDue(*window, 5.2);
    EXPECT_EQ(counter->taps, 1);

    // A pause counts from when it was reached, not from the launch.
    auto paused = std::get<ScriptedSteps>(ScriptedSteps::parse("0 wait-text 充值\n0 wait 1.5\n0 tap-text 充值\n"));
    paused.playDue(*window, 10);
    paused.playDue(*window, 11.4);
    EXPECT_EQ(counter->taps, 1);
    paused.playDue(*window, 11.5);
    EXPECT_EQ(counter->taps, 2);
    EXPECT_TRUE(steps.finished());
    for (const char* wrong : {"1 wait-text", "1 wait", "1 wait -2", "1 wait 2 s"})
        EXPECT_TRUE(std::holds_alternative<std::string>(ScriptedSteps::parse(wrong))) << wrong;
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
