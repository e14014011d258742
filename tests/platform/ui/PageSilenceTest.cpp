// A page's silence, counted in time the main loop was free to hear it.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/PageSilence.h"
#include "tests/platform/ui/AdvanceWithTurns.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

struct PageSilenceTest : testing::Test {
    bool awaited = true;
    uint64_t answers = 0;
    int tooLong = 0;
    PageSilence silence{seconds(4), [this] { return awaited; }, [this] { return answers; }, [this] { ++tooLong; }};

    void TearDown() override { RunLoop::main().discardAll(); }
};

// A page that answers something, however slowly, is heard: its silence starts again, and only a
// whole patience without a word ends it. With nothing awaited of it, it is not silent at all.
TEST_F(PageSilenceTest, AnAnswerStartsTheCountAgain)
{
    silence.start();
    advanceWithTurns(seconds(3));
    ++answers;
    advanceWithTurns(seconds(4));
    EXPECT_EQ(tooLong, 0) << "answered 4 s ago";
    advanceWithTurns(seconds(0.5));
    EXPECT_EQ(tooLong, 1);
    EXPECT_FALSE(silence.counting());

    silence.start();
    awaited = false;
    advanceWithTurns(seconds(10));
    EXPECT_EQ(tooLong, 1);
    EXPECT_FALSE(silence.counting());
}

// Time the loop was not free to hear the page counts for nothing: time the program was held (the
// clock moved on while no turn of the loop ran), and time in which the loop only fired its timers,
// serving none of the outside events that bring the page's answers. The steps after it count as
// before.
TEST_F(PageSilenceTest, TimeTheLoopWasNotFreeToHearCountsForNothing)
{
    silence.start();
    advanceWithTurns(seconds(1));
    Clock::advanceManual(seconds(30));
    RunLoop::main().runPending();
    EXPECT_EQ(tooLong, 0) << "held";
    RunLoop::main().advance(seconds(30));
    EXPECT_EQ(tooLong, 0) << "timers alone";
    advanceWithTurns(seconds(2.999));
    EXPECT_EQ(tooLong, 0);
    advanceWithTurns(seconds(0.25));
    EXPECT_EQ(tooLong, 1);
}

} // namespace
