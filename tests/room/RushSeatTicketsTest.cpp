// The rules of a ticket entry: only a positive whole number of at most seven digits is bid,
// and never fewer tickets than the holder paid for.
#include "room/RushSeatTickets.h"

#include <gtest/gtest.h>

namespace {

using namespace rush_seat_tickets;

TEST(RushSeatTicketsTest, EntriesComeToABidOrTheirMessage)
{
    struct Case {
        const char* entry;
        uint32_t least;
        Check::Outcome outcome;
        uint32_t tickets;
    };
    const Case cases[] = {
        {"9", 9, Check::Bid, 9},               // as many as the holder paid for
        {"8", 9, Check::TooFew, 8},
        {"1234567", 1, Check::Bid, 1234567},   // the most digits there are
        {"0000012", 1, Check::Bid, 12},
        {"12345678", 1, Check::TooLong, 0},
        {"-1234567", 1, Check::TooLong, 0},    // the length is looked at first
        {"0", 1, Check::Invalid, 0},
        {"", 1, Check::Invalid, 0},
        {"abc", 1, Check::Invalid, 0},
        {"-5", 1, Check::Invalid, 0},           // would pass any minimum as a huge unsigned count
        {"+5", 1, Check::Invalid, 0},
        {" 5", 1, Check::Invalid, 0},
        {"5a", 1, Check::Invalid, 0},
        {"５", 1, Check::Invalid, 0},           // a full-width digit
        {"一二三四五六七八", 1, Check::TooLong, 0}, // eight characters, more bytes
    };
    for (const auto& c : cases) {
        const Check check = rush_seat_tickets::check(c.entry, c.least);
        EXPECT_EQ(check.outcome, c.outcome) << '"' << c.entry << '"';
        EXPECT_EQ(check.tickets, c.tickets) << '"' << c.entry << '"';
    }
}

TEST(RushSeatTicketsTest, TheLeastTicketsFollowTheHoldersCoins)
{
    auto held = [](int32_t cost) {
        auto seat = std::make_shared<RushSeatInfo>();
        seat->cost = cost;
        return seat;
    };
    EXPECT_EQ(leastTickets(nullptr), 1u);
    EXPECT_EQ(leastTickets(held(950)), 9u);
    EXPECT_EQ(leastTickets(held(99)), 0u);
    EXPECT_EQ(leastTickets(held(-500)), 0u) << "a negative price from the service asks for nothing impossible";
    EXPECT_EQ(oneMore("8"), 9);
    EXPECT_EQ(oneMore("abc"), 1);
}

} // namespace
