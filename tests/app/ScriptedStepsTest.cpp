#include "app/ScriptedSteps.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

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
