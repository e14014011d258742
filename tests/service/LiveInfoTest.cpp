/*
 * Checks how the shared LiveInfo takes in a visitor's login and a room's details, and what clear
 * leaves behind. Both readers write to the same object, and the chat key can come from either, so
 * the order of the calls matters: the visitor first, then the room. Because the object is a
 * singleton, the fixture empties it before and after each test.
 */
#include "service/LiveInfo.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

class LiveInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // clear leaves starDream alone, so it has to be reset separately or it would pass from
        // test to test.
        live.starDream.reset();
        live.clear();
    }
    void TearDown() override { SetUp(); }

    LiveInfo& live = LiveInfo::sharedInstance();
};

const json kRoomInfo = {
    {"userId", 2002}, {"ip", "10.0.0.8"}, {"port", "9090"}, {"ext", "e1"}, {"key", "room-key"},
    {"getStarNum", "12"}, {"lowPlayerUrl", "rtmp://h/live/low"}, {"playerUrl", "rtmp://h/live/high"},
    {"limitType", 1}, {"limitValue", 5.0}};

} // namespace

TEST_F(LiveInfoTest, roomFieldsReadTolerantly)
{
    live.initWithLiveJSONDict(kRoomInfo);
    EXPECT_EQ(live.starUserId, "2002");
    EXPECT_EQ(live.chatIp, "10.0.0.8");
    // The port comes as the text "9090" and is held as an unsigned number.
    EXPECT_EQ(live.chatPort, 9090u);
    EXPECT_EQ(live.chatExt, "e1");
    EXPECT_EQ(live.chatKey, "room-key");
    EXPECT_EQ(live.numOfStar, 12);
    EXPECT_EQ(live.lowPlayUrl, "rtmp://h/live/low");
    EXPECT_EQ(live.playUrl, "rtmp://h/live/high");
    EXPECT_EQ(live.starLimitType, 1);
    EXPECT_EQ(live.starLimitValue, 5);

    // A later room without those keys (or with values of the wrong kind) empties them.
    live.initWithLiveJSONDict({{"ip", nullptr}, {"port", -1}, {"ext", {1, 2}}, {"limitType", "x"}});
    EXPECT_EQ(live.starUserId, std::nullopt);
    EXPECT_EQ(live.chatIp, std::nullopt);
    // A port of -1 has no unsigned value, so it reads as 0 rather than wrapping to a huge number.
    EXPECT_EQ(live.chatPort, 0u);
    EXPECT_EQ(live.chatExt, std::nullopt);
    EXPECT_EQ(live.lowPlayUrl, std::nullopt);
    EXPECT_EQ(live.starLimitType, 0);
    EXPECT_EQ(live.chatKey, "room-key"); // no key: the earlier one stays

    live.initWithLiveJSONDict(json::array()); // not an object: everything absent, nothing thrown
    EXPECT_EQ(live.playUrl, std::nullopt);
}

TEST_F(LiveInfoTest, aVisitorKeepsItsKeyWhenTheRoomGivesNone)
{
    // An empty optional leaves the key out of the room, while nullptr sends it as JSON null; both
    // must keep the visitor's key, as an empty text does.
    struct Case { std::optional<json> roomKey; const char* chatKey; };
    const Case cases[] = {{std::nullopt, "visitor-key"}, {"", "visitor-key"}, {nullptr, "visitor-key"},
                          {"room-key", "room-key"}, {77, "77"}};
    for (const auto& c : cases) {
        // Without this, the "room-key" of one round could still be there in the next.
        live.clear();
        live.initWithVistorJSONDict({{"id", 990001}, {"name", "游客990001"}, {"enter", "visitor-key"}});
        json room = {{"userId", "2002"}};
        if (c.roomKey)
            room["key"] = *c.roomKey;
        live.initWithLiveJSONDict(room);
        // A usable room key replaces the visitor's, and the number 77 is kept as "77".
        EXPECT_EQ(live.chatKey, c.chatKey) << room.dump();
        EXPECT_EQ(live.vistorId, "990001");
        EXPECT_EQ(live.vistorName, "游客990001");
    }
}

TEST_F(LiveInfoTest, clearEmptiesEverythingButTheContest)
{
    // The contest model is defined elsewhere; only its identity matters here.
    auto owner = std::make_shared<int>(0);
    // The aliasing constructor shares the int's ownership and only carries its address under the
    // other type, so the pointer must not be dereferenced.
    std::shared_ptr<StarDreamModel> dream(owner, reinterpret_cast<StarDreamModel*>(owner.get()));
    live.initWithVistorJSONDict({{"id", "1"}, {"name", "n"}, {"enter", "k"}});
    live.initWithLiveJSONDict(kRoomInfo);
    live.roomId = "1001";
    live.remindDate = std::chrono::system_clock::now();
    live.starDream = dream;

    live.clear();
    EXPECT_EQ(live.roomId, std::nullopt);
    EXPECT_EQ(live.vistorId, std::nullopt);
    EXPECT_EQ(live.chatKey, std::nullopt);
    EXPECT_EQ(live.remindDate, std::nullopt);
    EXPECT_EQ(live.chatPort, 0u);
    EXPECT_EQ(live.numOfStar, 0);
    // Comparing shared pointers compares addresses, so this must be the very same contest.
    EXPECT_EQ(live.starDream, dream);
}
