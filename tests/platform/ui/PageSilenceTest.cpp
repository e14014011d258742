// A page's silence, counted in time the main loop was free to hear it and the page's process was
// not waiting for a core.
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/PageSilence.h"
#include "platform/ui/web/RunQueueWait.h"
#include "tests/platform/ui/AdvanceWithTurns.h"
#include "tests/platform/ui/FakeSchedstats.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace lumora;

namespace {

constexpr pid_t kPage = 4242;

struct PageSilenceTest : testing::Test {
    FakeSchedstats proc;
    RunQueueWait waits{proc.root()};
    bool awaited = true;
    uint64_t answers = 0;
    int tooLong = 0;
    PageSilence silence{seconds(4),     [this] { return awaited; }, [this] { return answers; },
                        [] { return kPage; }, [this] { ++tooLong; }, waits};

    void SetUp() override
    {
        proc.setLoopWait({});
        proc.setProcessWait(kPage, {});
    }
    void TearDown() override { RunLoop::main().discardAll(); }

    // Steps 0.55 s apart, late, as on a machine busy all the time: the loop's thread waited for a
    // core 0.5 s of that, or, not `waited`, was held by something else.
    void lateSteps(int steps, bool waited)
    {
        for (int step = 0; step < steps; ++step) {
            Clock::advanceManual(seconds(0.55));
            if (waited)
                proc.addLoopWait(seconds(0.5));
            RunLoop::main().runPending();
        }
    }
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
// clock moved on while no turn of the loop ran, and not for its thread's wait for a core), and
// time in which the loop only fired its timers, serving none of the outside events that bring the
// page's answers. The steps after it count as before. So whether the waits for a core are known or
// not.
TEST_F(PageSilenceTest, TimeTheLoopWasNotFreeToHearCountsForNothing)
{
    for (const bool waitsKnown : {true, false}) {
        SCOPED_TRACE(waitsKnown ? "waits known" : "waits not known");
        if (!waitsKnown)
            proc.removeProcess(kPage);
        tooLong = 0;
        silence.start();
        advanceWithTurns(seconds(1));
        Clock::advanceManual(seconds(30));
        RunLoop::main().runPending();
        EXPECT_EQ(tooLong, 0) << "held";
        lateSteps(20, false);
        EXPECT_EQ(tooLong, 0) << "held a little at each step";
        RunLoop::main().advance(seconds(30));
        EXPECT_EQ(tooLong, 0) << "timers alone";
        advanceWithTurns(seconds(2.999));
        EXPECT_EQ(tooLong, 0);
        advanceWithTurns(seconds(0.25));
        EXPECT_EQ(tooLong, 1);
    }
}

// Time the page's process waited for a core (its threads' waits summed) counts for nothing: a page
// kept waiting on a busy machine is not hung, however long it takes to answer. One whose process
// runs, or could, half the time is ended after 4 s of that time.
TEST_F(PageSilenceTest, TimeThePagesProcessWaitedForACoreCountsForNothing)
{
    silence.start();
    advanceWithTurnsWaiting(proc, kPage, seconds(20), 1);
    EXPECT_EQ(tooLong, 0) << "waited all the time";
    advanceWithTurnsWaiting(proc, kPage, seconds(7.9), 0.5);
    EXPECT_EQ(tooLong, 0);
    advanceWithTurnsWaiting(proc, kPage, seconds(0.35), 0.5);
    EXPECT_EQ(tooLong, 1) << "4 s of its own";
}

// On a machine busy all the time the loop's steps come late, its thread waiting for a core: they
// count still, so a stopped page (whose process, stopped, waits for nothing) is ended all the same
// after 4 s of its own time, by the step after the one that reached it, which comes once the loop
// has served what the page may have said meanwhile. Where the waits are not known, late steps
// count nothing, as before.
TEST_F(PageSilenceTest, OnABusyMachineLateStepsCount)
{
    silence.start();
    lateSteps(8, true);
    EXPECT_EQ(tooLong, 0) << "reached 4.4 s at a late step";
    lateSteps(1, true);
    EXPECT_EQ(tooLong, 1);

    LogCapture log;
    proc.removeProcess(kPage);
    silence.start();
    lateSteps(40, true);
    EXPECT_EQ(tooLong, 1) << "waits not known: late steps count nothing";
    advanceWithTurns(seconds(4));
    EXPECT_EQ(tooLong, 2);
    silence.start();
    advanceWithTurns(seconds(4));
    EXPECT_EQ(tooLong, 3);
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("no wait for a core is known") != std::string::npos; }),
              1)
        << "said once";
}

} // namespace
