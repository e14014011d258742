/*
 * Checks how a button turns touches into calls on its targets, and how it picks and places its
 * title. Synthetic taps and drags go to an 80 by 40 button in a visible window, and each target
 * notes in its own log what reached it. The state and layout tests instead set the button's flags
 * and insets directly and read back the title, colour and label frame.
 */
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

struct Target {
    std::vector<std::string> log;
    std::string name;
    // The suffix shows whether the sender came along: target "a" logs "a:button", or "a:null"
    // without one.
    void pressed(UIButton* sender) { log.push_back(name + (sender ? ":button" : ":null")); }
    void touched() { log.push_back(name + ":down"); }
};

struct ButtonFixture : testing::Test {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<UIButton> button = UIButton::buttonWithType(UIButtonTypeCustom);
    ButtonFixture()
    {
        window->makeKeyAndVisible();
        button->setFrame(CGRectMake(100, 100, 80, 40));
        window->addSubview(button);
    }
};

TEST_F(ButtonFixture, EachTouchPathSendsItsEventsToEveryTargetInOrder)
{
    auto a = std::make_shared<Target>(Target{{}, "a"});
    auto b = std::make_shared<Target>(Target{{}, "b"});
    button->addTarget(a, &Target::pressed, UIControlEventTouchUpInside);
    button->addTarget(b, &Target::pressed, UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
    button->addTarget(a, &Target::touched, UIControlEventTouchDown);

    uitest::tap(*button);
    EXPECT_EQ(a->log, (std::vector<std::string>{"a:down", "a:button"}));
    EXPECT_EQ(b->log, (std::vector<std::string>{"b:button"}));

    a->log.clear();
    b->log.clear();
    // The points are in the button's own coordinates: (40, 20) is its middle and (40, 200) lies
    // 160 points below its bottom edge.
    uitest::drag(*button, {40, 20}, {40, 200});  // lifted outside
    EXPECT_EQ(a->log, (std::vector<std::string>{"a:down"}));
    EXPECT_EQ(b->log, (std::vector<std::string>{"b:button"}));
    EXPECT_FALSE(button->isHighlighted());

    // Only the inside event is taken away from b. A tap ends inside, so it no longer reaches b.
    button->removeTarget(b.get(), UIControlEventTouchUpInside);
    b->log.clear();
    uitest::tap(*button);
    EXPECT_TRUE(b->log.empty());
}

TEST_F(ButtonFixture, ATargetThatHasGoneIsSkipped)
{
    auto gone = std::make_shared<Target>(Target{{}, "gone"});
    auto stays = std::make_shared<Target>(Target{{}, "stays"});
    button->addTarget(gone, &Target::pressed, UIControlEventTouchUpInside);
    button->addTarget(stays, &Target::pressed, UIControlEventTouchUpInside);
    // Drops the test's only pointer to this target. The tap must pass over its entry and still
    // reach the one added after it.
    gone.reset();
    uitest::tap(*button);
    EXPECT_EQ(stays->log, (std::vector<std::string>{"stays:button"}));
}

TEST_F(ButtonFixture, DisabledButtonLetsTheTouchThrough)
{
    auto t = std::make_shared<Target>(Target{{}, "t"});
    button->addTarget(t, &Target::pressed, UIControlEventAllTouchEvents);
    button->setEnabled(false);
    uitest::tap(*button);
    EXPECT_TRUE(t->log.empty());
    // (140, 120) is the button's middle in the window: 100 + 80 / 2 and 100 + 40 / 2. The hit
    // falls to the window behind it.
    EXPECT_EQ(window->hitTest({140, 120}, nullptr), window);
}

TEST_F(ButtonFixture, StateValuesFallBackToNormal)
{
    button->setTitle("关注", UIControlStateNormal);
    button->setTitle("已关注", UIControlStateSelected);
    button->setTitleColor(UIColor::redColor(), UIControlStateHighlighted);

    struct Case {
        bool selected, highlighted, enabled;
        std::string title;
        UIColor color;
    };
    // When selected and highlighted at once, the title is the selected one, but the colour is the
    // normal white and not the highlighted red: Selected has no colour of its own, and Highlighted
    // is not consulted.
    const Case cases[] = {
        {false, false, true, "关注", UIColor::whiteColor()},
        {false, true, true, "关注", UIColor::redColor()},
        {true, false, true, "已关注", UIColor::whiteColor()},
        {true, true, true, "已关注", UIColor::whiteColor()},
        {false, false, false, "关注", UIColor::whiteColor()},
    };
    // One button serves all rows, so each row sets all three flags and inherits nothing from the
    // row before.
    for (const Case& c : cases) {
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        button->setEnabled(c.enabled);
        SCOPED_TRACE(c.title + (c.highlighted ? " highlighted" : "") + (c.enabled ? "" : " disabled"));
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->titleLabel().text(), c.title);
        EXPECT_EQ(button->currentTitleColor(), c.color);
    }
    button->setSelected(false);
    button->setHighlighted(false);
    button->setEnabled(true);
    EXPECT_EQ(uitest::findByText(*window, "关注"), button);
}

TEST_F(ButtonFixture, TitleSitsCentredOrAgainstTheLeftEdgeWithItsInset)
{
    button->setTitle("充值", UIControlStateNormal);
    button->setTitleEdgeInsets(UIEdgeInsets{0, 10, 0, 0});
    button->layoutIfNeeded();
    // The width is measured, so the expected positions hold with any font.
    const CGFloat width = button->titleLabel().frame().size.width;
    // The inset leaves 70 points to centre in: 10 + (70 - width) / 2 equals (80 - width) / 2 + 5.
    EXPECT_DOUBLE_EQ(button->titleLabel().frame().origin.x, (80 - width) / 2 + 5);
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->titleLabel().frame().origin.x, 10);
}

} // namespace
