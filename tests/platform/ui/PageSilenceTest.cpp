// A page's silence, counted in time the main loop was free to hear it.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/PageSilence.h"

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
    RunLoop::main().advance(seconds(3));
    ++answers;
    RunLoop::main().advance(seconds(4));
    EXPECT_EQ(tooLong, 0) << "answered 4 s ago";
    RunLoop::main().advance(seconds(0.5));
    EXPECT_EQ(tooLong, 1);
    EXPECT_FALSE(silence.counting());

    silence.start();
    awaited = false;
    RunLoop::main().advance(seconds(10));
    EXPECT_EQ(tooLong, 1);
    EXPECT_FALSE(silence.counting());
}

// Time the program was held (the clock moved on while no turn of the loop ran) counts for
// nothing; the steps on time after it count as before.
TEST_F(PageSilenceTest, TimeTheLoopWasHeldCountsForNothing)
{
    silence.start();
    RunLoop::main().advance(seconds(1));
    Clock::advanceManual(seconds(30));
    RunLoop::main().runPending();
    EXPECT_EQ(tooLong, 0);
    RunLoop::main().advance(seconds(2.999));
    EXPECT_EQ(tooLong, 0);
    RunLoop::main().advance(seconds(0.25));
    EXPECT_EQ(tooLong, 1);
}

} // namespace
