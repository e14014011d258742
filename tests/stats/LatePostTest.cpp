// A post the end of the process gave up may still end on the agent's worker afterwards: its
// record is kept once, by whichever of the two settled it first, and never read by the end
// while the worker still writes it (run under ThreadSanitizer too).
#include "StatsFixture.h"

#include "stats/BackgroundWorker.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/SilentHost.h"

namespace {

struct LatePost {
    const char* queue;
    bool agentStartsIt; // the agent's launch posts it; else the agent runs before it is posted
    void (*post)();
};

void PrintTo(const LatePost& c, std::ostream* out) { *out << c.queue; }

class LatePostTest : public StatsTest, public testing::WithParamInterface<LatePost> {};

} // namespace

TEST_P(LatePostTest, APostThatFailsAfterTheEndGaveItUpKeepsItsRecordOnce)
{
    const LatePost& c = GetParam();
    if (!c.agentStartsIt) {
        RADOzozu::startWithAppKey(appKey(), 0, "1009");
        RADOzozu::waitForBackgroundWork();
    }
    lumora::testkit::SilentHost silent;
    ASSERT_FALSE(ClientConfig::apply("statisticsHost = " + silent.root()));
    c.post();
    ASSERT_TRUE(lumora::testkit::waitUntil([&] { return silent.bytesHeard() > 0; }, std::chrono::seconds(10)));

    EXPECT_FALSE(BackgroundWorker::finish(std::chrono::milliseconds(20)));
    EXPECT_EQ(queue(c.queue).size(), 1u) << "the post given up keeps its record";
    silent.hangUp();
    RADOzozu::waitForBackgroundWork();
    EXPECT_EQ(queue(c.queue).size(), 1u) << "its failure afterwards does not keep it again";
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, LatePostTest,
    testing::Values(
        LatePost{InfoCacheHelper::kAppLauchInfo, true,
                 [] { RADOzozu::startWithAppKey(ClientConfig::statisticsAppKey(), 0, "1009"); }},
        LatePost{InfoCacheHelper::kUserEventInfo, false, [] { RADOzozu::postEvent("liveroom_vod", 500); }},
        LatePost{InfoCacheHelper::kAppExpectionErrorInfo, false, [] { RADOzozu::postErrorLog("boom", "RoomPage"); }}));
