/*
 * Puts a run of values on one button and checks the badge view found by its tag. Since the button
 * is reused, each row also tests the change from the row before.
 */
#include "shell/ui/BadgeButton.h"

#include "platform/ui/UILabel.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

TEST(BadgeButton, Badges)
{
    auto button = std::make_shared<BadgeButton>(CGRectMake(0, 0, 40, 40));
    // The order matters: the repeated 5 must not add a second badge, 0 must remove it, 100 is
    // capped to "99+", -3 removes it again and 7 brings it back.
    const std::tuple<int, const char*, bool> cases[] = {{5, "5", true}, {5, "5", true}, {0, "", false},
                                                        {100, "99+", true}, {-3, "", false}, {7, "7", true}};
    for (const auto& [value, text, shown] : cases) {
        SCOPED_TRACE(value);
        button->setBadgeValue(value);
        const auto badges = std::count_if(button->subviews().begin(), button->subviews().end(),
                                          [](auto& v) { return v->tag() == BadgeButton::kBadgeTag; });
        EXPECT_EQ(badges, shown ? 1 : 0);
        if (!shown)
            continue;
        auto badge = button->viewWithTag(BadgeButton::kBadgeTag);
        EXPECT_EQ(uitest::findOfClass<UILabel>(*badge)->text(), text);
        EXPECT_EQ(badge->frame().origin, CGPointMake(33, -6));
        EXPECT_EQ(badge->backgroundColor(), UIColor::redColor());
    }
    EXPECT_EQ(button->viewWithTag(BadgeButton::kBadgeTag)->frame().size, CGSizeMake(15, 15)); // one digit: the least width
}

} // namespace
