// What the agent holds on to: queues keep their newest records, posts run on one worker with a
// bounded backlog, and the end of the process waits for them only a short while.
#include "StatsFixture.h"

#include "stats/BackgroundWorker.h"

#include <future>

namespace {

// A worker job that holds the worker until released.
struct Gate {
    std::promise<void> opened;
    std::shared_future<void> open = opened.get_future().share();
    void hold()
    {
        BackgroundWorker::start([open = open] { open.wait(); });
    }
};

} // namespace

TEST_F(StatsTest, AQueueKeepsItsNewestRecordsInItsFormat)
{
    for (int i = 0; i < 105; ++i) {
        Event event;
        event.eventidentifier = "event-" + std::to_string(i);
        InfoCacheHelper::saveDataIntoUserdeflaut(event, InfoCacheHelper::kUserEventInfo);
    }
    auto kept = RecordArchive::restore<Event>(queue(InfoCacheHelper::kUserEventInfo));
    ASSERT_EQ(kept.size(), InfoCacheHelper::kMostRecords);
    EXPECT_EQ(kept.front().eventidentifier, "event-5");
    EXPECT_EQ(kept.back().eventidentifier, "event-104");
}

// Events beyond the worker's backlog are not posted late: each is kept in its queue at once.
TEST_F(StatsTest, EventsBeyondTheWorkersBacklogAreQueuedNotLost)
{
    RADOzozu::startWithAppKey(appKey(), 0, "1009");
    RADOzozu::waitForBackgroundWork();
    Gate gate;
    gate.hold();
    const size_t extra = 5;
    for (size_t i = 0; i < BackgroundWorker::kMostWaiting + extra; ++i)
        RADOzozu::postEvent("liveroom_gift", static_cast<float>(i));
    EXPECT_LE(BackgroundWorker::pending(), BackgroundWorker::kMostWaiting + 1);
    auto given = RecordArchive::restore<Event>(queue(InfoCacheHelper::kUserEventInfo));
    ASSERT_EQ(given.size(), extra);
    EXPECT_FLOAT_EQ(given.front().statistics, 0) << "the oldest waiting are given up";
    gate.opened.set_value();
    RADOzozu::waitForBackgroundWork();
    EXPECT_TRUE(waitForPosts(1 + BackgroundWorker::kMostWaiting));
}

// The end of the process waits a bounded time: what still waits is kept in its queue.
TEST_F(StatsTest, QuittingWaitsABoundedTimeAndKeepsWhatWasNotSent)
{
    RADOzozu::startWithAppKey(appKey(), 0, "1009");
    RADOzozu::waitForBackgroundWork();
    Gate gate;
    gate.hold();
    RADOzozu::postEvent("liveroom_vod", 500);
    EXPECT_FALSE(BackgroundWorker::finish(std::chrono::milliseconds(20)));
    auto kept = RecordArchive::restore<Event>(queue(InfoCacheHelper::kUserEventInfo));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].eventidentifier, "liveroom_vod");
    gate.opened.set_value();
    RADOzozu::waitForBackgroundWork();
    EXPECT_TRUE(BackgroundWorker::finish(std::chrono::milliseconds(20)));
}

// The network's return sends the queues, each record once (the agent never registers for it).
TEST_F(StatsTest, TheNetworksReturnSendsTheQueues)
{
    Event event;
    event.eventidentifier = "liveroom_gift";
    InfoCacheHelper::saveDataIntoUserdeflaut(event, InfoCacheHelper::kUserEventInfo);
    RADOzozu::netWorkChangeNotify(lumora::NetworkStatus::NotReachable);
    RADOzozu::waitForBackgroundWork();
    EXPECT_TRUE(statistics.posts().empty());
    EXPECT_EQ(queue(InfoCacheHelper::kUserEventInfo).size(), 1u);

    RADOzozu::netWorkChangeNotify(lumora::NetworkStatus::ReachableViaWiFi);
    RADOzozu::waitForBackgroundWork();
    ASSERT_EQ(statistics.posts().size(), 1u);
    EXPECT_EQ(statistics.posts()[0].content["eventidentifier"], "liveroom_gift");
    EXPECT_EQ(queue(InfoCacheHelper::kUserEventInfo).size(), 0u);
}
