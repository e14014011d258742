// What the balance read again after a paid send's answer was lost tells of the send.
#include "service/PaidSendWatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using lumora::Clock;
using lumora::seconds;
using Verdict = PaidSendWatch::Verdict;

// Each row watches a send of 10 coins that left on a balance of 1000, so 990 is a fall by its
// price and 1000 no change. NotTaken needs the unchanged balance from the read at 60 s: after one
// at 20 s a take may still come.
TEST(PaidSendWatchTest, OnlyABalanceThatStayedUpToTheLastReadTellsASendUnsent)
{
    struct Reading {
        double coins;
        double at; // seconds after the send left
    };
    struct Case {
        const char* what;
        std::vector<Reading> readings;
        bool echoExpected;
        bool echoHeard;
        bool ended;
        Verdict verdict;
    };
    // 779 is neither 1000 nor 990, so even with the last read in it settles nothing. The 990 from
    // a second before the send must not count as its fall.
    const Case cases[] = {
        {"unchanged up to the last read", {{1000, 0}, {1000, 20}, {1000, 60}}, false, false, true, Verdict::NotTaken},
        {"unchanged, the last read missing", {{1000, 0}, {1000, 20}}, false, false, true, Verdict::Unknown},
        {"unchanged so far", {{1000, 0}}, false, false, false, Verdict::Watching},
        {"fallen by the price late", {{1000, 0}, {990, 20}}, false, false, false, Verdict::Taken},
        {"a reading from before the send", {{990, -1}, {1000, 60}}, false, false, true, Verdict::NotTaken},
        {"moved by another amount", {{779, 0}, {779, 60}}, false, false, true, Verdict::Unknown},
        {"fallen by the price, no echo in a room that shows sends", {{990, 0}, {990, 60}}, true, false, true,
         Verdict::Unknown},
        {"fallen by the price, and the room showed it", {{990, 0}}, true, true, false, Verdict::Taken},
        {"the echo before any fall", {{1000, 0}}, true, true, false, Verdict::Taken},
        {"fallen by the price, no echo, the room left", {{990, 0}}, true, false, false, Verdict::Taken},
    };
    const Clock::TimePoint sent = Clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaidSendWatch watch(1000, 10, sent, sent + seconds(60), c.echoExpected);
        for (const Reading& r : c.readings)
            watch.reading(r.coins, sent + seconds(r.at));
        if (c.echoHeard)
            watch.echoHeard();
        // Picked by the end of the row's label: under another label the call is skipped and the
        // 990 is judged with an echo still expected.
        if (std::string(c.what).ends_with("the room left"))
            watch.echoNoLongerExpected();
        // `ended` closes the watch even where the read at 60 s is missing, so 1000 last seen at 20
        // s gives Unknown, not Watching.
        EXPECT_EQ(watch.verdict(c.ended || watch.lastReadIn()), c.verdict);
    }
}

} // namespace
