// The agent's life cycle against the stand-in statistics host: device records at start and at
// every return to the foreground, events, and the queues of what could not be sent.
#include "StatsFixture.h"

#include "platform/foundation/Bundle.h"
#include "stats/Global.h"

using nlohmann::json;
using namespace std::chrono;

namespace {

// Drives the agent through its static calls and checks both what reached the statistics host and
// what stayed in the queues. Sending runs in the background, so a test waits for a number of posts
// or for the background work before it reads either. Posts add up within a test, which is why
// later ones are read by index after the device record at 0. The start's second argument decides
// the path: with 0 records are posted at once and queued if that fails, with 1 they are just
// queued. This helper makes an absence by running the main loop between leaving and returning.
void leaveAndReturn(seconds away)
{
    auto& application = lumora::UIApplication::sharedApplication();
    application.enterBackground();
    lumora::RunLoop::main().advance(away);
    application.enterForeground();
}

} // namespace

TEST_F(StatsTest, StartPostsASignedDeviceRecordAndAnEmptyChannelKeeps1009)
{
    RADOzozu::startWithAppKey(appKey(), 0, "");
    ASSERT_TRUE(waitForPosts(1));
    // The host has the post before the agent has dealt with the answer, so the queue is read after
    // the job has ended.
    RADOzozu::waitForBackgroundWork();
    auto post = statistics.posts().at(0);
    EXPECT_EQ(post.path, "/postClientData.php");
    EXPECT_TRUE(post.signatureValid) << post.body;
    EXPECT_EQ(post.content["channelid"], "1009");
    EXPECT_EQ(post.content["deviceid"], kDeviceId);
    EXPECT_EQ(queue(InfoCacheHelper::kAppLauchInfo).size(), 0u) << "a sent record is not kept";
    EXPECT_EQ(Global::getBaseURL(), statistics.root());

    RADOzozu::startWithAppKey(appKey(), 0, "8001");
    ASSERT_TRUE(waitForPosts(2)) << "a second start sends again";
    EXPECT_EQ(statistics.posts().at(1).content["channelid"], "8001");
}

TEST_F(StatsTest, EveryReturnToTheForegroundPostsAgainAndLongAbsencesStartANewSession)
{
    lumora::UIApplication::sharedApplication().finishLaunching();
    RADOzozu::startWithAppKey(appKey(), 0, "1009");
    ASSERT_TRUE(waitForPosts(1));
    auto agent = RADOzozu::getInstance();
    // Copied, because the agent is one shared object whose id changes later in the test.
    const std::string first = agent->sessionId;
    EXPECT_EQ(first.size(), 32u);

    leaveAndReturn(seconds(3));
    ASSERT_TRUE(waitForPosts(2));
    EXPECT_EQ(agent->sessionId, first) << "a short absence keeps the session";

    // The limit for a new session lies between the 3 seconds above and these 31.
    leaveAndReturn(seconds(31));
    ASSERT_TRUE(waitForPosts(3));
    EXPECT_NE(agent->sessionId, first);
    for (const auto& post : statistics.posts())
        EXPECT_EQ(post.path, "/postClientData.php");
}

// A record that could not be sent is kept and never sent later, also once the host is back.
TEST_F(StatsTest, FailedPostsAreQueuedInOrderAndNeverSentAgain)
{
    // Stopped before the start, so that the device record fails as well as the two events.
    statistics.stop();
    RADOzozu::startWithAppKey(appKey(), 0, "1009");
    RADOzozu::postEvent("liveroom_gift", 300);
    RADOzozu::postEvent("liveroom_vod", 500);
    RADOzozu::waitForBackgroundWork();
    ASSERT_EQ(queue(InfoCacheHelper::kAppLauchInfo).size(), 1u);
    // Each kind of record has its own queue, and restoring one gives the oldest first.
    auto events = RecordArchive::restore<Event>(queue(InfoCacheHelper::kUserEventInfo));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].eventidentifier, "liveroom_gift");
    EXPECT_EQ(events[1].eventidentifier, "liveroom_vod");
    EXPECT_FLOAT_EQ(events[1].statistics, 500);
    EXPECT_EQ(events[1].deviceid, kDeviceId);

    ASSERT_TRUE(statistics.start());
    // The restarted host's root is set again, so the agent posts to where it listens now.
    ASSERT_FALSE(ClientConfig::apply("statisticsHost = " + statistics.root()));
    RADOzozu::postEvent("liveroom_flyscreen", 1000);
    RADOzozu::waitForBackgroundWork();
    ASSERT_EQ(statistics.posts().size(), 1u) << "only the new event goes out";
    EXPECT_EQ(statistics.posts()[0].content["eventidentifier"], "liveroom_flyscreen");
    // Both queues are as long as before: a successful post neither empties them nor adds to them.
    EXPECT_EQ(queue(InfoCacheHelper::kUserEventInfo).size(), 2u);
    EXPECT_EQ(queue(InfoCacheHelper::kAppLauchInfo).size(), 1u);
}

TEST_F(StatsTest, AnEventCarriesItsCountValueAndTheApplicationsIdentifier)
{
    RADOzozu::startWithAppKey(appKey(), 0, "1009");
    ASSERT_TRUE(waitForPosts(1));
    RADOzozu::postEvent("liveroom_flyscreen", 1000.0f);
    ASSERT_TRUE(waitForPosts(2));
    auto post = statistics.posts().at(1);
    EXPECT_EQ(post.path, "/postEvent.php");
    EXPECT_TRUE(post.signatureValid);
    // Comparing the dumped text also checks the type: a string would show quotes, and a
    // floating-point 1000 would read 1000.0.
    EXPECT_EQ(post.content["acc"].dump(), "1");
    EXPECT_EQ(post.content["statistics"].dump(), "1000");
    EXPECT_EQ(post.content["eventidentifier"], "liveroom_flyscreen");
    EXPECT_EQ(post.content["eventname"], lumora::Bundle::bundleIdentifier());
}

TEST_F(StatsTest, PolicyOneOnlyQueues)
{
    // Started without a policy, which has the same effect as passing 1.
    RADOzozu::startWithAppKey(appKey());
    RADOzozu::postEvent("liveroom_grabseat", 300);
    // The text comes first and the place second; they end up in stacktrace and activity.
    RADOzozu::postErrorLog("boom", "LiveViewController");
    RADOzozu::waitForBackgroundWork();
    EXPECT_TRUE(statistics.posts().empty());
    EXPECT_EQ(queue(InfoCacheHelper::kAppLauchInfo).size(), 1u);
    EXPECT_EQ(queue(InfoCacheHelper::kUserEventInfo).size(), 1u);
    auto errors = RecordArchive::restore<ErrorLog>(queue(InfoCacheHelper::kAppExpectionErrorInfo));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].activity, "LiveViewController");
    EXPECT_EQ(errors[0].stacktrace, "boom");
}

// Posts failing on many threads at once must neither lose one another nor change their order.
TEST_F(StatsTest, ConcurrentFailuresAreAllKeptInTheOrderTheyWereMade)
{
    statistics.stop();
    RADOzozu::startWithAppKey(appKey(), 0, "1009");
    constexpr int kEvents = 24;
    // Each event's value is its place in the sequence, so a lost or swapped record shows up in the
    // comparison below.
    for (int i = 0; i < kEvents; ++i)
        RADOzozu::postEvent("liveroom_gift", float(i));
    RADOzozu::waitForBackgroundWork();
    auto kept = RecordArchive::restore<Event>(queue(InfoCacheHelper::kUserEventInfo));
    ASSERT_EQ(kept.size(), size_t(kEvents));
    for (int i = 0; i < kEvents; ++i)
        EXPECT_FLOAT_EQ(kept[i].statistics, float(i));
}

TEST_F(StatsTest, PageTimingReportsTheDurationUnderPolicyZeroAndQueuesItOtherwise)
{
    RADOzozu::startWithAppKey(appKey(), 0, "1009");
    ASSERT_TRUE(waitForPosts(1));
    RADOzozu::startTracPage("HomeViewController");
    // The start has to be noted before time moves on, or the visit would be measured shorter than
    // 1500 ms.
    RADOzozu::waitForBackgroundWork();
    lumora::RunLoop::main().advance(milliseconds(1500));
    RADOzozu::endTracPage("HomeViewController");
    ASSERT_TRUE(waitForPosts(2));
    auto visit = statistics.posts().at(1);
    EXPECT_EQ(visit.path, "/postActivityLog.php");
    EXPECT_EQ(visit.content["path"], "HomeViewController");
    EXPECT_EQ(visit.content["jump"], "1");
    // The duration is sent as text in milliseconds, so it is parsed before comparing.
    EXPECT_DOUBLE_EQ(std::stod(visit.content["duration"].get<std::string>()), 1500.0);

    // The visit has arrived, but its job may still be running; waiting makes sure that the second
    // end below meets the finished state.
    RADOzozu::waitForBackgroundWork();
    RADOzozu::endTracPage("HomeViewController");
    RADOzozu::waitForBackgroundWork();
    EXPECT_EQ(statistics.posts().size(), 2u) << "an ended page has no start left";

    // Starting again switches the running agent to queueing, so the next visit must not add a
    // post.
    RADOzozu::startWithAppKey(appKey(), 1, "1009");
    RADOzozu::startTracPage("RankViewController");
    RADOzozu::waitForBackgroundWork();
    RADOzozu::endTracPage("RankViewController");
    RADOzozu::waitForBackgroundWork();
    auto kept = RecordArchive::restore<ActivityLog>(queue(InfoCacheHelper::kUserBrowserHistroyInfo));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, "RankViewController");
    EXPECT_FALSE(kept[0].jump);
    EXPECT_FALSE(kept[0].deviceid) << "a queued visit carries only its duration, path and version";
}
