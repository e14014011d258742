// What room lines and balance readings that come after a paid send's watch tell of it, and what
// a run that ends leaves for the next.
#include "service/PaidSendUnsettled.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using lumora::Clock;
using lumora::seconds;

const char kRose[] = "gift\n101\n1";
const char kRoomA = 0, kRoomB = 0;

class PaidSendUnsettledTest : public testing::Test {
protected:
    void TearDown() override { sends.clear(); }

    // A send of "10001" at 1000 coins, its watch over without a take.
    uint64_t watched(double price, const void* room = nullptr, bool unknown = false)
    {
        const uint64_t id = sends.add({0, "10001", "玫瑰×1", price, kRose, 1000, Clock::now(), room, true});
        sends.watched(id, unknown);
        return id;
    }
    std::vector<UnsettledPaidSends::Found> reading(double coins, const std::string& account = "10001")
    {
        later();
        return sends.reading(account, coins, Clock::now());
    }
    // Readings that leave after what came before.
    static void later() { lumora::RunLoop::main().advance(seconds(1)); }

    UnsettledPaidSends sends;
};

// A line goes first to the send answered in its room that owes it, then to the oldest unsettled
// send it names in that room; lines of another room, and a send still out, are not settled.
TEST_F(PaidSendUnsettledTest, ALineSettlesOnlyTheSendItBelongsTo)
{
    const uint64_t first = watched(1, &kRoomA);
    const uint64_t second = watched(1, &kRoomA);
    sends.owe(&kRoomA, kRose);
    EXPECT_FALSE(sends.line(&kRoomA, kRose)) << "the answered send's own line";
    EXPECT_FALSE(sends.line(&kRoomB, kRose)) << "another room's line";
    auto taken = sends.line(&kRoomA, kRose);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->id, first);
    EXPECT_FALSE(sends.find(first));
    EXPECT_TRUE(sends.find(second));

    const uint64_t out = sends.add({0, "10001", "玫瑰×1", 1, kRose, 1000, Clock::now(), &kRoomB, true});
    taken = sends.line(&kRoomB, kRose);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->out);
    EXPECT_TRUE(sends.find(out)) << "left to its watch";
}

// A fall by the price that nothing else explains is a take: not one another answered send
// explains, nor one in a room that would show the line, until the user leaves it.
TEST_F(PaidSendUnsettledTest, AFallByThePriceTellsALateTake)
{
    const uint64_t broadcast = watched(500);
    sends.spent("10001", 500, Clock::now()); // the resend, answered
    EXPECT_TRUE(reading(500).empty()) << "the resend's fall";
    EXPECT_TRUE(reading(0, "10002").empty()) << "another account's balance";
    auto found = reading(0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].taken);
    EXPECT_EQ(found[0].send.id, broadcast);
    EXPECT_TRUE(sends.empty());

    watched(10, &kRoomA);
    EXPECT_TRUE(reading(990).empty()) << "in the room only its line tells";
    sends.roomLeft(&kRoomB);
    EXPECT_TRUE(reading(990).empty()) << "another room's exit";
    sends.roomLeft(&kRoomA);
    EXPECT_EQ(reading(990).size(), 1u);
}

// Another change moves the baseline: a fall by the price from there still tells.
TEST_F(PaidSendUnsettledTest, AReadingMovedOtherwiseBecomesTheBaseline)
{
    watched(100);
    EXPECT_TRUE(reading(1010).empty()) << "a lucky box's prize";
    EXPECT_EQ(reading(910).size(), 1u);
}

// Out or unknown, a send is kept in the user defaults; the next run finds it for its account,
// unknown, and its first reading tells what became of it.
TEST_F(PaidSendUnsettledTest, ASendOutWhenTheRunEndsIsSettledByTheNextRun)
{
    struct Case {
        const char* what;
        double coins;
        bool told;
        bool taken;
        bool stillUnknown;
    };
    const Case cases[] = {
        {"fallen by the price", 500, true, true, false},
        {"unchanged", 1000, true, false, false},
        {"moved otherwise", 777, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sends.add({0, "10001", "广播", 500, "broadcast\nhi", 1000, Clock::now(), nullptr, true});
        sends.watched(watched(1), false); // told not charged: not kept
        UnsettledPaidSends next;
        next.load();
        EXPECT_FALSE(next.unknownOf("10002")) << "another account's";
        ASSERT_TRUE(next.unknownOf("10001"));
        EXPECT_EQ(next.unknownOf("10001")->what, "广播");
        later();
        auto found = next.reading("10001", c.coins, Clock::now());
        ASSERT_EQ(found.size(), c.told ? 1u : 0u);
        if (c.told)
            EXPECT_EQ(found[0].taken, c.taken);
        EXPECT_EQ(next.unknownOf("10001") != nullptr, c.stillUnknown);
        UnsettledPaidSends after;
        after.load();
        EXPECT_EQ(after.unknownOf("10001") != nullptr, c.stillUnknown) << "kept while unknown";
        sends.clear();
    }
}

TEST_F(PaidSendUnsettledTest, AnUnreadableKeptSendIsPassedOver)
{
    auto& defaults = lumora::UserDefaults::standardUserDefaults();
    defaults.setObject(nlohmann::json::array({"junk", {{"price", 5}}, {{"account", "10001"}, {"price", 5}, {"baseline", 9}}}),
                       "paidSendsUnsettled");
    sends.load();
    ASSERT_TRUE(sends.unknownOf("10001"));
    EXPECT_EQ(sends.unknownOf("10001")->price, 5);
}

} // namespace
