/*
 * Checks how a slider and a switch turn touches into values and value-changed events. Small
 * recorder objects are added as targets and read the control's state when the event fires, so the
 * tables of cases compare both the final state and the sequence of reports. Changes made from code
 * are checked apart from those made by a finger.
 */
#include "platform/ui/UISlider.h"
#include "platform/ui/UISwitch.h"

#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace lumora;

struct Values {
    std::vector<float> seen;
    void changed(UISlider* slider) { seen.push_back(slider->value()); }
};

TEST(UISlider, ValueStaysBetweenMinimumAndMaximum)
{
    UISlider slider(CGRectMake(0, 0, 123, 30));
    slider.setMinimumValue(10);
    slider.setMaximumValue(20);
    const std::pair<float, float> cases[] = {{15, 15}, {25, 20}, {-3, 10}};
    for (const auto& [set, kept] : cases) {
        slider.setValue(set);
        EXPECT_EQ(slider.value(), kept);
    }
    slider.setValue(18);
    // Lowering the maximum below the current value pulls the value down with it: 18 becomes 12.
    slider.setMaximumValue(12);
    EXPECT_EQ(slider.value(), 12);
}

// The track is 123 pt wide and the thumb 23 pt, so the thumb's centre runs from x 11.5 to 111.5.
TEST(UISlider, TheThumbFollowsTheFingerAndReportsAsItWasAsked)
{
    struct Case {
        bool continuous;
        CGFloat from, to;
        float value;
        std::vector<float> reports;
    };
    // The drag takes four steps, so 11.5 to 111.5 moves 25 pt at a time, a quarter of the 100 pt
    // range. Touching down at 61.5 already sets 0.5, while touching at 11.5 leaves 0 and reports
    // nothing. Steps that stay clamped at an end add no reports.
    const Case cases[] = {
        {true, 11.5, 111.5, 1, {0.25f, 0.5f, 0.75f, 1}},
        {false, 11.5, 111.5, 1, {1}},
        {true, 61.5, 500, 1, {0.5f, 1}},      // beyond the end the thumb stays at it
        {false, 61.5, 11.5, 0, {}},           // back where it started: no change to report
        {true, 11.5, -40, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.continuous << " " << c.from << " to " << c.to);
        auto slider = std::make_shared<UISlider>(CGRectMake(0, 0, 123, 30));
        slider->setContinuous(c.continuous);
        auto values = std::make_shared<Values>();
        slider->addTarget(values, &Values::changed, UIControlEventValueChanged);
        uitest::drag(*slider, CGPointMake(c.from, 15), CGPointMake(c.to, 15), 4);
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        EXPECT_EQ(values->seen, c.reports);
        EXPECT_FLOAT_EQ(slider->thumbRect().midX(), 11.5 + 100 * c.value);
    }
}

struct Flips {
    std::vector<bool> seen;
    void changed(UISwitch* control) { seen.push_back(control->isOn()); }
};

TEST(UISwitch, ATapInsideFlipsItAndReports)
{
    struct Case {
        bool on;
        CGPoint liftAt;
        bool after;
        std::vector<bool> reports;
    };
    // The switch keeps its own 51 by 31 size whatever frame it is given, so x 200 is outside it
    // even though the frame asked for is 300 wide.
    const Case cases[] = {
        {false, {25, 15}, true, {true}},
        {true, {25, 15}, false, {false}},
        {false, {200, 15}, false, {}},  // the finger left before lifting
    };
    for (const auto& c : cases) {
        auto control = std::make_shared<UISwitch>(CGRectMake(0, 0, 300, 300));
        control->setOn(c.on);
        auto flips = std::make_shared<Flips>();
        control->addTarget(flips, &Flips::changed, UIControlEventValueChanged);
        uitest::Finger finger(*control, {25, 15});
        finger.lift(c.liftAt);
        EXPECT_EQ(control->isOn(), c.after);
        EXPECT_EQ(flips->seen, c.reports);
    }
}

TEST(UISwitch, KeepsItsOwnSizeAndPutsTheKnobOnTheSideOfTheState)
{
    auto control = std::make_shared<UISwitch>(CGRectMake(5, 6, 300, 300));
    EXPECT_EQ(control->frame(), CGRectMake(5, 6, 51, 31));
    // 25.5 is the middle of the 51 pt width: the knob is left of it when off, right of it when on.
    EXPECT_LT(control->knob().frame().midX(), 25.5);
    auto flips = std::make_shared<Flips>();
    control->addTarget(flips, &Flips::changed, UIControlEventValueChanged);
    control->setOn(true, true);
    EXPECT_TRUE(flips->seen.empty());  // set from code: no event
    EXPECT_GT(control->knob().frame().midX(), 25.5);
}

} // namespace
