// The balance's one owner without a network: each test takes the tickets and lets the readings
// arrive in the order it chooses.
#include "service/BalanceReadings.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "service/HttpResponseParseMethod.h"
#include "service/UserInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <utility>
#include <vector>

namespace {

using namespace lumora;
using namespace std::chrono_literals;

class BalanceReadingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        NotificationCenter::defaultCenter().addObserver(
            this, [this](const Notification&) { ++changesPosted; }, LUMORA_USERINFO_CHANGE);
        freshAccount();
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        BalanceReadings::reset();
        UserInfo::sharedInstance().clear();
    }

    // The user logged in with 1280 coins, and nothing heard yet.
    void freshAccount()
    {
        UserInfo::sharedInstance().clear();
        BalanceReadings::reset();
        HttpResponseParseMethod::fillUserInfo({{"userId", "10001"}, {"nickName", "晚风听歌"}, {"coin", 1280}});
        BalanceReadings::listen(this, [this](double coins, Clock::TimePoint asOf) { heard.emplace_back(coins, asOf); });
        heard.clear();
        changesPosted = 0;
    }

    // Tickets taken a second apart, so that each reading speaks for a moment of its own.
    static std::vector<BalanceReadings::Ticket> readsLeaving(size_t count)
    {
        std::vector<BalanceReadings::Ticket> tickets;
        for (size_t i = 0; i < count; ++i) {
            tickets.push_back(BalanceReadings::readLeaving());
            RunLoop::main().advance(1s);
        }
        return tickets;
    }
    static double shown() { return UserInfo::sharedInstance().coin; }

    int changesPosted = 0;
    std::vector<std::pair<double, Clock::TimePoint>> heard;
};

// Reads out together may be served in either order, whichever leaves first: only the first to
// arrive is applied, and a read that leaves after it arrived follows it.
TEST_F(BalanceReadingsTest, AReadingCountsOnlyIfItLeftAfterTheLastOneArrived)
{
    const double found[] = {1000, 900, 800};
    const std::vector<size_t> arrivals[] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
    for (const auto& arrival : arrivals) {
        SCOPED_TRACE(::testing::PrintToString(arrival));
        freshAccount();
        const auto tickets = readsLeaving(3);
        for (size_t i = 0; i < arrival.size(); ++i) {
            EXPECT_EQ(BalanceReadings::readArrived(tickets[arrival[i]], found[arrival[i]]), i == 0);
            EXPECT_EQ(shown(), found[arrival[0]]);
        }
        // Only the reading applied is heard, with the time its request left.
        const std::vector<std::pair<double, Clock::TimePoint>> told{{found[arrival[0]], tickets[arrival[0]].asOf}};
        EXPECT_EQ(heard, told);

        const auto next = BalanceReadings::readLeaving();
        EXPECT_TRUE(BalanceReadings::readArrived(next, 700));
        EXPECT_EQ(shown(), 700);
    }
}

TEST_F(BalanceReadingsTest, TheChangeIsPostedOnlyWhenTheShownCoinsChange)
{
    BalanceReadings::readArrived(BalanceReadings::readLeaving(), 1280);
    EXPECT_EQ(changesPosted, 0) << "the same figure";
    const auto tickets = readsLeaving(2);
    BalanceReadings::readArrived(tickets[1], 780);
    EXPECT_EQ(changesPosted, 1);
    BalanceReadings::readArrived(tickets[0], 1000);
    EXPECT_EQ(changesPosted, 1) << "a reading out beside the one shown is not shown";
}

TEST_F(BalanceReadingsTest, AKnownChangeIsStaleUntilAReadingThatLeftAfterIt)
{
    EXPECT_TRUE(BalanceReadings::cachedIsCurrent()) << "the login's record is the service's own";
    const auto before = BalanceReadings::readLeaving();
    BalanceReadings::changeKnown();
    BalanceReadings::readArrived(before, 1280);
    EXPECT_FALSE(BalanceReadings::cachedIsCurrent());

    const auto between = BalanceReadings::readLeaving();
    BalanceReadings::changeKnown();
    BalanceReadings::readArrived(between, 780);
    EXPECT_FALSE(BalanceReadings::cachedIsCurrent()) << "it left before the second change";
    EXPECT_EQ(shown(), 780);

    BalanceReadings::readArrived(BalanceReadings::readLeaving(), 280);
    EXPECT_TRUE(BalanceReadings::cachedIsCurrent());
    EXPECT_EQ(shown(), 280);

    // A reading that left after the change but arrives after one that was out beside it is
    // dropped, and the figure stays current.
    BalanceReadings::changeKnown();
    const auto first = BalanceReadings::readLeaving();
    const auto second = BalanceReadings::readLeaving();
    BalanceReadings::readArrived(second, 180);
    BalanceReadings::readArrived(first, 280);
    EXPECT_TRUE(BalanceReadings::cachedIsCurrent());
    EXPECT_EQ(shown(), 180);
}

// A read still out when the account ends (a logout, then a login or a registration) lands on
// nothing: neither the balance nor the rest of the record, and no listener hears it.
TEST_F(BalanceReadingsTest, AReadingOfTheAccountBeforeNeverLandsOnTheNextOne)
{
    for (const char* next : {"10001", "30001"}) {
        SCOPED_TRACE(next);
        freshAccount();
        const auto late = BalanceReadings::readLeaving();
        BalanceReadings::changeKnown();
        UserInfo::sharedInstance().clear();
        HttpResponseParseMethod::fillUserInfo({{"userId", next}, {"nickName", "新来的"}, {"coin", 780}});
        EXPECT_TRUE(BalanceReadings::cachedIsCurrent()) << "the change was the account before's";

        HttpResponseParseMethod::fillUserInfo({{"userId", "10001"}, {"nickName", "晚风听歌"}, {"coin", 1280}}, late);
        const UserInfo& user = UserInfo::sharedInstance();
        EXPECT_EQ(user.userId, next);
        EXPECT_EQ(user.nickName, "新来的");
        EXPECT_EQ(user.coin, 780);
        EXPECT_TRUE(heard.empty());

        // A logout alone: the late reading logs nobody in again.
        const auto afterLogin = BalanceReadings::readLeaving();
        UserInfo::sharedInstance().clear();
        HttpResponseParseMethod::fillUserInfo({{"userId", next}, {"coin", 780}}, afterLogin);
        EXPECT_FALSE(user.isLogin);
        EXPECT_EQ(user.coin, 0);
    }
}

TEST_F(BalanceReadingsTest, TheRecordOfAnOlderReadingIsNotWrittenEither)
{
    const auto tickets = readsLeaving(2);
    HttpResponseParseMethod::fillUserInfo({{"userId", "10001"}, {"nickName", "新名字"}, {"coin", 780}, {"richLevel", 3}},
                                          tickets[1]);
    HttpResponseParseMethod::fillUserInfo({{"userId", "10001"}, {"nickName", "晚风听歌"}, {"coin", 1280}, {"richLevel", 2}},
                                          tickets[0]);
    const UserInfo& user = UserInfo::sharedInstance();
    EXPECT_EQ(user.nickName, "新名字");
    EXPECT_EQ(user.richLevel, 3);
    EXPECT_EQ(user.coin, 780);
}

} // namespace
