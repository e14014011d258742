// A paid gift reported by the running agent to the stand-in statistics host: the whole road from
// the gift panel's reply to the event post.
#include "tests/gifts/GiftPanelFixture.h"

#include "service/ClientConfig.h"
#include "stats/RADOzozu.h"
#include "tools/standin/StatisticsHost.h"

// Sends a gift from the panel and follows it to the event post that the statistics host receives.
// The gift fixture supplies the panel and its service, and SetUp adds a running agent pointed at a
// host of its own. TearDown resets the agent before it stops that host.
class PaidGiftEventTest : public GiftPanelTest {
protected:
    void SetUp() override
    {
        GiftPanelTest::SetUp();
        ASSERT_TRUE(statistics.start());
        ASSERT_FALSE(ClientConfig::apply("statisticsHost = " + statistics.root()));
        RADOzozu::startWithAppKey(ClientConfig::statisticsAppKey(), 0, "1009");
        // Waiting for the launch post fixes it at index 0, so the gift's event is the post at
        // index 1.
        ASSERT_TRUE(statistics.waitForPosts(1, kExchangeWait));
    }
    void TearDown() override
    {
        RADOzozu::reset();
        statistics.stop();
        GiftPanelTest::TearDown();
    }

    lumora::StatisticsHost statistics{
        lumora::SharedConstants::load(lumora::StandinService::defaultClientConfig())};
};

TEST_F(PaidGiftEventTest, ASentGiftPostsItsTotalPriceAsAnEvent)
{
    auto panel = openPanel();
    ASSERT_TRUE(waitFor([&] { return panel->starNumLabel().text() == "1000.00"; }));
    pick(*panel, 102); // 10 coins
    // One gift costs 10 coins and the event carries 100, so row 2 selects a quantity of ten. The
    // event's acc stays 1 all the same.
    panel->tableViewDidSelectRowAtIndexPath(&panel->numTableView(), lumora::NSIndexPath::indexPathForRow(2, 0));
    panel->actionSend(&panel->sendGiftBtn());
    ASSERT_TRUE(waitFor([&] { return RADOzozu::settings().events == 1; }));
    ASSERT_TRUE(statistics.waitForPosts(2, kExchangeWait));
    auto event = statistics.posts().at(1);
    EXPECT_EQ(event.path, "/postEvent.php");
    EXPECT_TRUE(event.signatureValid);
    EXPECT_EQ(event.content["eventidentifier"], "liveroom_gift");
    EXPECT_EQ(event.content["statistics"].dump(), "100");
    EXPECT_EQ(event.content["acc"].dump(), "1");
}
