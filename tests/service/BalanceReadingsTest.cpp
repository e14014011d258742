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

TEST_F(BalanceReadingsTest, AnOlderReadingNeverReplacesANewerOne)
{
    // Reads that left in the order 0, 1, 2 find 1000, 900 and 800 coins.
    const double found[] = {1000, 900, 800};
    struct Case {
        std::vector<size_t> arrival;
        std::vector<double> shownAfterEach;
    };
    const Case cases[] = {
        {{0, 1, 2}, {1000, 900, 800}},
        {{2, 1, 0}, {800, 800, 800}},
        {{1, 0, 2}, {900, 900, 800}},
        {{0, 2, 1}, {1000, 800, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arrival));
        freshAccount();
        const auto tickets = readsLeaving(3);
        std::vector<std::pair<double, Clock::TimePoint>> told;
        for (size_t i = 0; i < c.arrival.size(); ++i) {
            const size_t read = c.arrival[i];
            BalanceReadings::readArrived(tickets[read], found[read]);
            EXPECT_EQ(shown(), c.shownAfterEach[i]);
            if (i == 0 || shown() != c.shownAfterEach[i - 1])
                told.emplace_back(found[read], tickets[read].asOf);
        }
        // Only the readings applied are heard, each with the time its request left: a listener
        // never hears a figure older than the one shown.
        EXPECT_EQ(heard, told);
    }
}

TEST_F(BalanceReadingsTest, TheChangeIsPostedOnlyWhenTheShownCoinsChange)
{
    const auto tickets = readsLeaving(3);
    BalanceReadings::readArrived(tickets[0], 1280);
    EXPECT_EQ(changesPosted, 0) << "the same figure";
    BalanceReadings::readArrived(tickets[2], 780);
    EXPECT_EQ(changesPosted, 1);
    BalanceReadings::readArrived(tickets[1], 1000);
    EXPECT_EQ(changesPosted, 1) << "an older reading is not shown";
}

TEST_F(BalanceReadingsTest, AKnownChangeIsStaleUntilAReadingThatLeftAfterIt)
{
    EXPECT_TRUE(BalanceReadings::cachedIsCurrent()) << "the login's record is the service's own";
    const auto before = BalanceReadings::readLeaving();
    BalanceReadings::changeKnown();
    const auto between = BalanceReadings::readLeaving();
    BalanceReadings::changeKnown();
    const auto after = BalanceReadings::readLeaving();

    BalanceReadings::readArrived(before, 1280);
    EXPECT_FALSE(BalanceReadings::cachedIsCurrent());
    BalanceReadings::readArrived(between, 780);
    EXPECT_FALSE(BalanceReadings::cachedIsCurrent()) << "it left before the second change";
    EXPECT_EQ(shown(), 780);
    BalanceReadings::readArrived(after, 280);
    EXPECT_TRUE(BalanceReadings::cachedIsCurrent());
    EXPECT_EQ(shown(), 280);

    // A reading that left after the change but arrives after a newer one is dropped, and the
    // figure stays current.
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
