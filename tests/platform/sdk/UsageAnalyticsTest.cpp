/*
 * Checks in one run that events count only once analytics has started, and that a second start
 * changes nothing.
 */
#include "platform/sdk/UsageAnalytics.h"

#include <gtest/gtest.h>

using lumora::UsageAnalytics;

TEST(UsageAnalytics, KeepsTheFirstStartAndOnlyEventsAfterIt)
{
    UsageAnalytics::reset();
    // Sent before the start, so it is dropped rather than queued: only "gift" is found at the end.
    UsageAnalytics::event("early");
    UsageAnalytics::startWithAppkey("0123456789abcdef01234567", 0, "1009");
    UsageAnalytics::startWithAppkey("other", 1, "");
    UsageAnalytics::event("gift", "10");

    auto start = UsageAnalytics::started();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->appKey, "0123456789abcdef01234567");
    EXPECT_EQ(start->reportPolicy, 0);
    EXPECT_EQ(start->channelId, "1009");
    auto events = UsageAnalytics::events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventId, "gift");
    EXPECT_EQ(events[0].label, "10");
}
