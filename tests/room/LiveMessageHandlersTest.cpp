// The room's chat messages, decoded from their lines, and what each does to the room and its views.
#include "room/LiveViewController.h"
#include "tests/room/RecordingRoomViews.h"

#include "service/ClientConfig.h"
#include "service/LiveInfo.h"
#include "service/SocketReceiveBuffer.h"
#include "service/SocketResponseParseMethod.h"
#include "service/UserInfo.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// One row of the table: a message line as the server sends it, who is watching, and what must
// follow. The leaves flag defaults to false, so a row names it just where the message has to end
// the visit.
struct HandlerCase {
    const char* name;
    std::string line;
    const char* viewerId; // nullptr: a visitor
    Calls calls;          // what reaches the views, in order
    bool leaves = false;
};

// Prefetched gift pictures live below the image host.
std::string imageHost()
{
    return ClientConfig::imageHost();
}

// The table is built when called rather than as a constant, because the global gift row needs the
// image host at run time: its picture comes as gift/1.png and is prefetched from the host plus
// that path, while the view is still given the short path.
std::vector<HandlerCase> cases()
{
    // The order inside a row matters: where a message has both a chat entry and an effect, the
    // chat entry comes first. The vote, the closed room and the account commands add no chat
    // entry. Ids and flags arrive as text in some rows and as numbers in others, such as actionId
    // 2 and "4", or userid 10001 against the viewer "10001", and both forms must be understood.
    // The ext value is percent-encoded JSON: the first decodes to {"vipData":{"v":1}} and marks
    // the flyer as vip, the broken one costs the mark but not the message.
    return {
        {"broadcast", R"({"cmd":100,"content":{"actionId":2,"data":{"nickName":"阿明","starNickName":"小鹿","userId":"10002","content":"上电视啦"}}})",
         nullptr, {"chat public", "broadcast 阿明@小鹿 10002: 上电视啦"}},
        {"broadcast without data", R"({"cmd":100,"content":{"actionId":2}})", nullptr, {"chat public"}},
        {"maintenance", R"({"cmd":100,"content":{"actionId":"4"}})", nullptr, {"chat public", "destroyPlayer"}, true},
        {"public chat", R"({"cmd":501,"content":{"chatmsg":"hi","issecrect":0}})", nullptr, {"chat public"}},
        {"secret chat", R"({"cmd":501,"content":{"chatmsg":"hi","issecrect":"1"}})", nullptr, {"chat private"}},
        {"chat without content", R"({"cmd":501})", nullptr, {"chat public"}},
        {"gift", R"({"cmd":601,"content":{"giftID":"7","giftCount":"1"}})", nullptr,
         {"chat public", R"(gift {"giftCount":"1","giftID":"7"})"}},
        {"gift without content", R"({"cmd":601,"content":"broken"})", nullptr, {"chat public"}},
        {"global gift", R"({"cmd":602,"content":{"type":"GiftsHint","sendername":"甲","receivername":"乙","num":"3","giftname":"玫瑰","giftimg":"gift/1.png"}})",
         nullptr, {"chat public", "prefetch " + imageHost() + "gift/1.png", "globalGift 甲>乙 3 玫瑰 gift/1.png"}},
        {"global gift of another type", R"({"cmd":602,"content":{"type":"Other","giftname":"玫瑰"}})", nullptr,
         {"chat public"}},
        {"vip fly screen", R"({"cmd":603,"ext":"%7B%22vipData%22%3A%7B%22v%22%3A1%7D%7D","content":{"sendername":"阿明","userid":"10002","content":"飞","userlogo":"http://127.0.0.1/a.png"}})",
         nullptr, {"chat public", "prefetch http://127.0.0.1/a.png", "fly 阿明 10002 http://127.0.0.1/a.png vip: 飞"}},
        {"fly screen with a broken mark", R"({"cmd":603,"ext":"%7Bnot json","content":{"sendername":"阿明","userid":"10002","content":"飞"}})",
         nullptr, {"chat public", "fly 阿明 10002 : 飞"}},
        {"rush seat", R"({"cmd":606,"content":{}})", nullptr, {"chat public", "rushSeat"}},
        {"winning", R"({"cmd":611})", nullptr, {"chat public"}},
        {"vote without a contest", R"({"cmd":613,"content":{"actionId":"starDreamFreeVote","totalVotes":9}})", nullptr, {}},
        {"agreed song with a wish", R"({"cmd":702,"content":{"nickname":"阿明","songname":"晚风","wish":"生日快乐"}})",
         nullptr, {"chat public", "song 主播同意了阿明点的歌：晚风,寄语为：生日快乐"}},
        {"agreed song", R"({"cmd":702,"content":{"nickname":"阿明","songname":"晚风","wish":""}})", nullptr,
         {"chat public", "song 主播同意了阿明点的歌：晚风"}},
        {"kick seen by a visitor", R"({"cmd":801,"content":{"userid":"10002"}})", nullptr, {"chat public"}},
        {"kick of another viewer", R"({"cmd":801,"content":{"userid":"10002"}})", "10001",
         {"chat public", "updateAudienceData"}},
        {"kick of the viewer", R"({"cmd":801,"content":{"userid":10001}})", "10001", {"chat public", "destroyPlayer"}, true},
        {"closed room", R"({"cmd":804})", nullptr, {"destroyPlayer"}, true},
        {"account sealed", R"({"cmd":1001,"content":{"actionId":2}})", "10001", {"destroyPlayer"}, true},
        {"other account action", R"({"cmd":1001,"content":{"actionId":1}})", "10001", {}},
        {"unknown command", R"({"cmd":4321,"content":{}})", nullptr, {"chat public"}},
    };
}

// The signed-in user and the room's information live in process-wide objects, so the fixture
// clears both after a test. Otherwise a login or a star count would leak into the next one.
class LiveMessageHandlersTest : public testing::Test {
protected:
    void TearDown() override
    {
        UserInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().clear();
    }

    // A room whose view never loaded: it calls no service, and a message that makes it leave
    // leaves at once.
    std::shared_ptr<LiveViewController> room()
    {
        StarInfo star;
        star.userId = "20001";
        star.roomId = "60001";
        star.nickName = "小鹿唱歌";
        auto room = std::make_shared<LiveViewController>(star);
        // The views are shared with the fixture, which reads the recorded calls after the message
        // has gone through the room.
        room->setRoomViews(views);
        return room;
    }
    // Sends one line down the same path as bytes from the socket: buffer, parser, then the room as
    // the receiver. The buffer is new for each call, so no half line from an earlier message can
    // join this one.
    static void receive(LiveViewController& room, const std::string& line)
    {
        SocketReceiveBuffer buffer;
        // The line break marks the end of the message for the parser. The text is kept in a named
        // variable because the parser is given a pointer into it, which must stay valid during the
        // call.
        const std::string bytes = line + "\n";
        SocketResponseParseMethod::socketResponseParseMessage(
            buffer, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &room);
    }

    std::shared_ptr<RecordingRoomViews> views = std::make_shared<RecordingRoomViews>();
};

TEST_F(LiveMessageHandlersTest, EachCommandReachesItsPageQueueAndRoom)
{
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        auto& user = UserInfo::sharedInstance();
        // A row that logs a viewer in must not make the next row's visitor a known user, so the
        // user is cleared before the row's own viewer is set.
        user.clear();
        if (c.viewerId) {
            user.isLogin = true;
            user.userId = c.viewerId;
        }
        // The recorder serves the whole table, so the calls of the previous row go first. The room
        // is new in each row, since one that has been left could not show whether this message
        // makes it leave.
        views->calls.clear();
        auto visit = room();
        receive(*visit, c.line);
        // The whole list is compared, so a missing call, an extra one or a changed order fails the
        // row.
        EXPECT_EQ(views->calls, c.calls);
        EXPECT_EQ(visit->hasLeft(), c.leaves);
    }
}

TEST_F(LiveMessageHandlersTest, AStarGivenCountsOnTheRoomAndTheSpeakingLimitFollowsTheRoom)
{
    auto visit = room();
    auto& live = LiveInfo::sharedInstance();
    // Starting from 3 rather than 0 shows that the message adds one to the count, giving 4, and
    // does not overwrite it.
    live.numOfStar = 3;
    receive(*visit, R"({"cmd":401,"content":{}})");
    EXPECT_EQ(live.numOfStar, 4);
    EXPECT_EQ(views->calls, Calls{"chat public"});

    receive(*visit, R"({"cmd":342,"content":{"chatlevel":"5","chatstate":2}})");
    EXPECT_EQ(live.starLimitValue, 5);
    EXPECT_EQ(live.starLimitType, 2);
    // A level that is not a number reads as 0. The 5 from the line before must not survive, which
    // is why this message follows a good one.
    receive(*visit, R"({"cmd":342,"content":{"chatlevel":"many"}})");
    EXPECT_EQ(live.starLimitValue, 0);
}

TEST_F(LiveMessageHandlersTest, ASealedAccountIsLoggedOut)
{
    auto& user = UserInfo::sharedInstance();
    user.isLogin = true;
    user.userId = "10001";
    auto visit = room();
    // The action comes as text here and as a number in the table above. Besides making the viewer
    // leave, it must end the login itself.
    receive(*visit, R"({"cmd":1001,"content":{"actionId":"2"}})");
    EXPECT_FALSE(user.isLogin);
    EXPECT_TRUE(visit->hasLeft());
}

} // namespace
