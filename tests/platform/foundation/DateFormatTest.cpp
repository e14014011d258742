#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormat.h"
#include "tests/testkit/ScopedTimeZone.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// The device's time zone for these tests: China, eight hours east of UTC, no summer time.
class DateFormatTest : public testing::Test {
    ScopedTimeZone m_zone{"CST-8"};
};

// 2024-03-05 14:07:09.250 in UTC+8.
const std::chrono::system_clock::time_point kDate =
    std::chrono::system_clock::from_time_t(1709618829) + std::chrono::milliseconds(250);

} // namespace

TEST_F(DateFormatTest, WritesThePatternsInLocalTime)
{
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
        {"HH:mm:ss", "14:07:09"},
        {"yyyy年MM月", "2024年03月"},
        {"yy/M/d h:mm a", "24/3/5 2:07 PM"},
        {"HH:mm:ss.SSS", "14:07:09.250"},
        {"'at' HH'h'", "at 14h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDate(kDate, c.pattern), c.expected) << c.pattern;
    // The manual clock's wall time formats too.
    EXPECT_EQ(formatDate(Clock::wallNow(), "yyyy").size(), 4u);
    // So do the clock's ends, and a time just before 1970 keeps its milliseconds.
    using std::chrono::system_clock;
    EXPECT_EQ(formatDate(system_clock::time_point::min(), "HH:mm").size(), 5u);
    EXPECT_EQ(formatDate(system_clock::time_point::max(), "HH:mm").size(), 5u);
    EXPECT_EQ(formatDate(system_clock::from_time_t(0) - std::chrono::milliseconds(250), "HH:mm:ss.SSS"), "07:59:59.750");
}

TEST_F(DateFormatTest, ReadsMatchingTextsAndRefusesOthers)
{
    EXPECT_EQ(parseDate("2024-03-05 14:07:09", "yyyy-MM-dd HH:mm:ss"), floor<std::chrono::seconds>(kDate));
    EXPECT_EQ(parseDate("2024年3月", "yyyy年MM月"), std::chrono::system_clock::from_time_t(1709222400));
    for (const char* bad : {"2024-02-30 10:00:00", "2024-03-05 24:00:00", "2024-03-05", "2024-03-05 14:07:09x",
                            "", "abcd-ef-gh ij:kl:mn"})
        EXPECT_FALSE(parseDate(bad, "yyyy-MM-dd HH:mm:ss")) << bad;
}
