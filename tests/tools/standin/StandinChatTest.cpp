// The rooms' chat server: entering with the room's key, public chat to the room, the
// heartbeat and leaving recorded, floods and bans answered, and the test controls.
#include "tests/tools/standin/ChatTestClient.h"
#include "tests/tools/standin/StandinTestClient.h"

#include "service/SocketRequestMethod.h"
#include "tools/standin/GiftDesk.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/PaidMessageDesk.h"
#include "tools/standin/StarPages.h"

#include <set>

namespace lumora::standin_test {
namespace {

using namespace std::chrono_literals;

// Each test talks to the chat server through real sockets and reads the server's own session
// records through `service.chat()`. The usual course is `connect`, then `enter`, then sending
// lines and waiting for what the codec dispatches.
class StandinChatTest : public StandinTest {
protected:
    std::unique_ptr<ChatTestClient> connect() { return std::make_unique<ChatTestClient>(service.chatPort()); }
    // Enters the room and hears eight of its lively lines, then the room goes quiet.
    std::unique_ptr<ChatTestClient> hearLively(const std::string& room, const std::string& key, const std::string& userId)
    {
        auto client = connect();
        EXPECT_NE(enter(*client, room, key, userId), 0);
        // The lively lines start once the client is in the room, so the first one it hears is the
        // first one made. An interval of zero stops them again.
        service.setLively(std::chrono::milliseconds(20));
        EXPECT_TRUE(client->receive(8));
        service.setLively(std::chrono::milliseconds(0));
        return client;
    }

    // Connects and enters the room as the user; the server's session id, or 0 when it refused.
    int enter(ChatTestClient& client, const std::string& room, const std::string& key, const std::string& userId,
              const std::string& nickName = "听众")
    {
        // The star id sent is 20001 whatever the room is; what the tests vary to be let in or
        // refused are the room and its key.
        client.send(SocketRequestMethod::packageEnterRoom(room, "20001", userId, nickName, 3, "ext-" + room, key));
        int id = 0;
        // Entering has no reply that the client could wait for here, so the outcome is taken from
        // the server's records. If five seconds pass without one, the id stays 0 as well.
        service.chat().waitForLines(
            [&](const std::vector<ChatSessionRecord>& sessions) {
                // Looks for a session of this user that is in a room, and the latest match wins. A
                // user who is already in one through another connection would match at once, so
                // each connection needs its own user id.
                for (const auto& session : sessions)
                    if (session.userId == userId && session.entered)
                        id = session.id;
                // A refused session can't be found by its user, so the newest session is looked at
                // instead. Connections should therefore enter one after another.
                return id != 0 || (!sessions.empty() && sessions.back().enterRefused);
            },
            5s);
        return id;
    }

    // Receiver 0 makes the line a public one. The packet gives 晚风听歌 as the sender whichever client
    // sends it.
    std::vector<std::uint8_t> publicLine(const std::string& text)
    {
        return SocketRequestMethod::packageSendChatMessage("晚风听歌", 3, "0", "", 0, text, true);
    }
};

TEST_F(StandinChatTest, RoomInformationNamesTheChatServer)
{
    auto room = call("MobileService.RoomService.Live", {{"roomId", "60001"}});
    auto socket = room["data"]["socketConfig"];
    // `sokt` is JSON kept as text inside the JSON reply, so it has to be parsed a second time.
    auto servers = nlohmann::json::parse(socket["sokt"].get<std::string>());
    EXPECT_EQ(servers[0]["ip"], "127.0.0.1");
    EXPECT_EQ(servers[0]["connet"], std::to_string(service.chatPort()));
    // The key is enter- and the room's id, which is what the tests below hand to `enter`.
    EXPECT_EQ(socket["enter"], "enter-60001");
}

TEST_F(StandinChatTest, PublicChatReachesEveryConnectionOfTheRoomAsAReceivedChatLine)
{
    auto first = connect(), second = connect(), elsewhere = connect();
    ASSERT_TRUE(first->connected());
    ASSERT_NE(enter(*first, "60001", "enter-60001", "10001", "晚风听歌"), 0);
    ASSERT_NE(enter(*second, "60001", "enter-60001", "900001"), 0);
    ASSERT_NE(enter(*elsewhere, "60002", "enter-60002", "900002"), 0);

    // Lines on the wire end with a newline, so the one inside this text must travel escaped and
    // come out of the codec as a newline again.
    first->send(publicLine("大家好\n第二行"));
    ASSERT_TRUE(first->receive(1));
    ASSERT_TRUE(second->receive(1));
    // The sender hears his own line too, with the same content as the other viewer in the room.
    for (auto* client : {first.get(), second.get()}) {
        const auto& got = client->delegate.received.at(0);
        EXPECT_EQ(got.handler, "chat");
        EXPECT_EQ(got.message["roomid"], "60001");
        const auto& content = got.message["content"];
        EXPECT_EQ(content["chatmsg"], "大家好\n第二行");
        EXPECT_EQ(content["sendername"], "晚风听歌");
        EXPECT_EQ(content["senderid"], "10001");
        // The level goes out as the number 3 and arrives as text, whereas `issecrect` arrives as a
        // number.
        EXPECT_EQ(content["senderrichlevel"], "3");
        EXPECT_EQ(content["receiverid"], "0");
        EXPECT_EQ(content["issecrect"], 0);
    }
    // Another room hears nothing of it: the first line it gets is its own room's.
    EXPECT_EQ(service.chat().pushLine("60002", R"({"cmd":611})"), 1u);
    // Lines reach a connection in order, so finding the pushed one first shows that the chat of
    // 60001 did not come before it.
    ASSERT_TRUE(elsewhere->receive(1));
    EXPECT_EQ(elsewhere->delegate.received[0].message, nlohmann::json({{"cmd", 611}}));
}

TEST_F(StandinChatTest, HeartbeatAndLeaveAreRecordedAndALeftConnectionHearsNoMore)
{
    auto viewer = connect(), other = connect();
    // Session ids count from 1 in the order of the records, which is why the record of a session
    // is found at `id - 1` here and in the later tests.
    int id = enter(*viewer, "60001", "enter-60001", "10001");
    ASSERT_NE(enter(*other, "60001", "enter-60001", "900001"), 0);
    viewer->send(SocketRequestMethod::packageSendHeart());
    viewer->send(SocketRequestMethod::packageLeaveRoom());
    // The server handles the lines in its own time. Waiting for the leave is enough, as the
    // heartbeat was sent before it on the same connection.
    ASSERT_TRUE(service.chat().waitForLines(
        [&](const auto& sessions) { return sessions[static_cast<size_t>(id - 1)].left; }, 5s));
    auto session = service.chat().sessions()[static_cast<size_t>(id - 1)];
    EXPECT_EQ(session.heartbeats, 1);
    // `entered` tells whether the viewer is in a room now, and so it is false again after leaving.
    EXPECT_FALSE(session.entered);
    // The line that entered the room is recorded as well: enter, heartbeat, leave.
    ASSERT_EQ(session.lines.size(), 3u);
    EXPECT_EQ(session.lines[1], "HEARTBEAT_REQUEST");
    EXPECT_EQ(session.lines[2], R"({"cmd":202})");

    EXPECT_EQ(service.chat().pushLine("60001", R"({"cmd":611})"), 1u) << "only the connection still in the room";
    viewer->send(publicLine("已离开"));
    other->send(publicLine("还在"));
    // The pushed line comes first and the viewer's own line second. The line from the viewer who
    // left was sent earlier and must not stand between them.
    ASSERT_TRUE(other->receive(2));
    EXPECT_EQ(other->delegate.received[1].message["content"]["chatmsg"], "还在");
}

TEST_F(StandinChatTest, AnEnterWithoutTheRoomsKeyIsRefusedAndClosed)
{
    struct Case {
        const char* what;
        std::string room, key;
    };
    const Case cases[] = {
        {"another room's key", "60001", "enter-60002"},
        {"no key", "60001", ""},
        {"a room that does not exist", "69999", "enter-69999"},
    };
    for (const auto& c : cases) {
        auto client = connect();
        EXPECT_EQ(enter(*client, c.room, c.key, "10001"), 0) << c.what;
        EXPECT_TRUE(client->waitForClose()) << c.what;
        // The record outlives the connection, so the refusal can still be read after the close.
        EXPECT_TRUE(service.chat().sessions().back().enterRefused) << c.what;
    }
}

// A room is its star's wherever it is listed: the home lists, the follows, the search and the
// rankings name the star the room's information names.
TEST_F(StandinChatTest, EveryStarTheListsNameHasARoomThatPlaysAndTakesItsChat)
{
    using nlohmann::json;
    // Gives the demo user the follows that the follow list is asked for below.
    service.seedDemoData();
    const json login = call(kLogin, {{"userName", "lumora_demo"}, {"password", "demo1234"}});
    const Session demo{login.value("sid", ""), "10001", "1"};
    std::vector<json> listed;
    auto take = [&](const json& stars) {
        for (const json& star : stars)
            if (!star.value("isInterviewRoom", false)) // the show-room programmes open through their own query
                listed.push_back(star);
    };
    // Pages after the first are asked for here and in the popular list, so rooms far down the
    // lists are covered too.
    for (const char* type : {"1", "2", "3", "5"})
        take(call("MobileService.IndexService.getLiveList", {{"type", type}, {"page", "2"}, {"pageSize", "81"}})["data"]);
    take(call("MobileService.IndexService.getPopularLiveRoomList", {{"page", "3"}, {"pageSize", "81"}})["data"]);
    for (const char* type : {"follow", "history"})
        take(call("MobileService.IndexService.getMyInfoList", {{"type", type}, {"page", "1"}, {"pageSize", "81"}},
                  demo)["data"]);
    take(call("MobileService.StarService.getSomeStar", {{"str", "七月"}})["data"]);
    take(call("MobileService.StarService.getRecStar", json::object())["data"]);
    for (const char* period : {"getDay", "getWeek", "getMonth", "getSuper"})
        take(call(std::string("MobileService.StarService.") + period, json::object())["data"]);
    // The loop below would pass on an empty list; this makes sure that the lists really gave their
    // stars.
    ASSERT_GT(listed.size(), 100u);

    for (const json& star : listed) {
        const std::string roomId = textArg(star, "roomId");
        const json room = call("MobileService.RoomService.Live", {{"roomId", roomId}});
        ASSERT_EQ(room["status"], 1) << roomId;
        EXPECT_EQ(room["data"]["starData"]["userId"], star["userId"]) << roomId;
        // `liveClient` is itself a JSON array written as text, hence the quotes and brackets
        // around the address.
        EXPECT_EQ(room["data"]["liveData"]["liveClient"], "[\"" + service.webRoot() + "live\"]") << roomId;
    }
    // Index 6 is the seventh room of the popular list. Its key is built from its id, which shows
    // that listed rooms can be entered and not merely looked up.
    const std::string seventh = textArg(call("MobileService.IndexService.getPopularLiveRoomList", {{"page", "1"}, {"pageSize", "81"}})["data"][6], "roomId");
    auto viewer = connect();
    ASSERT_NE(enter(*viewer, seventh, "enter-" + seventh, "900001"), 0) << seventh;
    viewer->send(publicLine("第七个房间"));
    ASSERT_TRUE(viewer->receive(1));
    EXPECT_EQ(viewer->delegate.received[0].message["roomid"], seventh);
    // A room id from outside the lists is an error, so the rooms above were not made up on
    // request.
    EXPECT_EQ(call("MobileService.RoomService.Live", {{"roomId", "69999"}})["errorcode"], "房间不存在");
}

// A tile's online count is the room's audience, as the viewer list and the viewer count give it,
// and it follows the room when a viewer is kicked out.
TEST_F(StandinChatTest, AListedStarsOnlineCountIsItsRoomsAudience)
{
    using nlohmann::json;
    // Asks anew each time, because the figures before and after the kick have to come from
    // separate replies.
    auto popular = [&] {
        return call("MobileService.IndexService.getPopularLiveRoomList", {{"page", "1"}, {"pageSize", "12"}})["data"];
    };
    auto expectAudiencesShown = [&](const char* when) {
        for (const json& star : popular()) {
            const json room = {{"starId", star["userId"]}, {"roomId", star["roomId"]}};
            // The viewer list gives its figure under `count`, while the viewer count is the `data`
            // value itself.
            EXPECT_EQ(star["viewerNum"], call("MobileService.RoomService.getViewerList", room)["data"]["count"])
                << when << " " << star["roomId"];
            EXPECT_EQ(star["viewerNum"], call("MobileService.RoomService.getViewerCount", room)["data"])
                << when << " " << star["roomId"];
        }
    };
    expectAudiencesShown("at first");
    const json first = popular()[0];
    ASSERT_EQ(call("MobileService.RoomManageService.kickOut", {{"roomId", first["roomId"]}, {"toId", "10004"}})["status"], 1);
    expectAudiencesShown("after a kick");
    // The kicked viewer was in the audience, so the tile goes down by exactly one, and the room
    // keeps its place at the head of the list.
    EXPECT_EQ(popular()[0]["viewerNum"], first["viewerNum"].get<int>() - 1);
}

TEST_F(StandinChatTest, AShowRoomWithoutAKeyIsEnteredWithTheVisitorsKey)
{
    auto visitor = connect();
    // The visitor's key ends in the user's id and not in the room's. An empty key is refused here
    // as in any other room tried.
    EXPECT_NE(enter(*visitor, "70001", "visitor-enter-900001", "900001"), 0);
    auto keyless = connect();
    EXPECT_EQ(enter(*keyless, "70001", "", "900002"), 0);
}

TEST_F(StandinChatTest, WhatAPeerSendsNeverStopsTheServer)
{
    auto client = connect();
    client->send(publicLine("进房之前")); // not entered: dropped
    ASSERT_NE(enter(*client, "60001", "enter-60001", "10001"), 0);
    // Five lines in one send: bytes that are not UTF-8, an array, plain words, 70000 characters,
    // and a chat line whose `cmd` is text. The last one has to be served as usual after the four
    // before it.
    client->send(std::string("\xff\xfe{\"cmd\":501}\n") + "[1,2]\n" + "not json\n" + std::string(70000, 'x') +
                 "\n" + R"({"cmd":"501","chatmsg":"cmd as text","receiverid":"0","issecrect":"0"})" + "\n");
    ASSERT_TRUE(client->receive(1));
    EXPECT_EQ(client->delegate.received[0].message["content"]["chatmsg"], "cmd as text");
    // Counts the line sent before entering, the enter line, the three short bad lines and the good
    // one. That makes six, without the over-long line.
    auto lines = service.chat().sessions()[0].lines;
    EXPECT_EQ(lines.size(), 6u) << "the over-long line is dropped whole";
}

TEST_F(StandinChatTest, PushedBytesArriveAsSentAndInTheirPieces)
{
    auto client = connect();
    ASSERT_NE(enter(*client, "60001", "enter-60001", "10001"), 0);
    // The newline is a literal of its own, because a raw string would keep the backslash and the n
    // as two characters.
    const std::string chat = R"({"cmd":501,"content":{"chatmsg":"分开到达","issecrect":0}})" "\n";
    // Two lines that the codec can't dispatch stand between two that it can, so exactly two
    // messages are expected from four lines.
    const std::string bytes = chat + "\xff\xfe\n" + std::string(100, 'y') + "\n" + R"({"cmd":804})" "\n";
    // The cut falls inside the first character of "分开".
    size_t firstCut = chat.find("分") + 1;
    // The pause between the pieces keeps them from running together into one read. The codec then
    // has to hold back half a character until the rest comes.
    ASSERT_EQ(service.chat().pushRoomBytes("60001", bytes, {firstCut, 40}, 100ms), 1u);
    ASSERT_TRUE(client->receive(2));
    EXPECT_EQ(client->bytes.substr(0, bytes.size()), bytes);
    EXPECT_GE(client->reads.size(), 3u);
    EXPECT_EQ(client->reads[0], bytes.substr(0, firstCut));
    EXPECT_EQ(client->delegate.received[0].message["content"]["chatmsg"], "分开到达");
    EXPECT_EQ(client->delegate.received[1].message["cmd"], 804);
    // No session has the id 99, so there is nothing to push to and the call says so.
    EXPECT_FALSE(service.chat().pushBytes(99, "x"));
}

TEST_F(StandinChatTest, APeerThatLetsMegabytesPileUpIsClosed)
{
    auto client = connect();
    int id = enter(*client, "60001", "enter-60001", "10001");
    // 9 << 20 is 9,437,184 bytes, and the client never reads. What the socket buffers can't hold
    // stays with the server, which gives the connection up. The push itself still succeeds, so the
    // close is looked for in the record.
    ASSERT_TRUE(service.chat().pushBytes(id, std::string(9 << 20, 'x')));
    EXPECT_TRUE(service.chat().waitForLines(
        [&](const auto& sessions) { return !sessions[static_cast<size_t>(id - 1)].open; }, 5s));
}

TEST_F(StandinChatTest, FloodsAndBannedUsersAreAnsweredWithErrors)
{
    // Two lines a minute are allowed, so the third of the three lines sent together is the first
    // one too many.
    service.chat().setFloodLimit(2, 60s);
    auto client = connect();
    ASSERT_NE(enter(*client, "60001", "enter-60001", "10001"), 0);
    // The three lines are joined into one send, so they arrive together and the third falls well
    // within the minute.
    auto lines = publicLine("1");
    for (const char* text : {"2", "3"}) {
        auto more = publicLine(text);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    client->send(lines);
    ASSERT_TRUE(client->receive(3));
    EXPECT_EQ(client->delegate.received[0].message["content"]["chatmsg"], "1");
    EXPECT_EQ(client->delegate.received[1].message["content"]["chatmsg"], "2");
    // The third line is not relayed. Its sender gets an error with number 605 in its place.
    EXPECT_EQ(client->delegate.received[2].handler, "error");
    EXPECT_EQ(client->delegate.received[2].message["errorno"], 605);

    call("MobileService.RoomManageService.banChat",
         {{"starId", "20001"}, {"toId", "10001"}, {"roomId", "60001"}, {"time", "300"}, {"toNickName", "晚风听歌"}});
    // The limit is raised out of the way, so the refusal of the fourth line can only come from the
    // ban. It has its own number, 611.
    service.chat().setFloodLimit(100, 60s);
    client->send(publicLine("4"));
    ASSERT_TRUE(client->receive(4));
    EXPECT_EQ(client->delegate.received[3].message, nlohmann::json({{"cmd", 901}, {"errorno", 611}}));
}

TEST_F(StandinChatTest, ModesRefuseCloseAtOnceAndStopReading)
{
    // Refusing shows in `connect` itself, whereas AcceptThenClose lets the connection succeed and
    // closes it afterwards.
    service.chat().setMode(ChatMode::Refuse);
    EXPECT_FALSE(connect()->connected());

    service.chat().setMode(ChatMode::AcceptThenClose);
    auto closed = connect();
    ASSERT_TRUE(closed->connected());
    EXPECT_TRUE(closed->waitForClose());

    service.chat().setMode(ChatMode::Serve);
    auto client = connect();
    int id = enter(*client, "60001", "enter-60001", "10001");
    ASSERT_NE(id, 0);
    service.chat().setMode(ChatMode::StopReading);
    client->send(SocketRequestMethod::packageSendHeart());
    // The wait must run out: the heartbeat was sent, but the server is not reading. The 200 ms are
    // spent in full when the test passes.
    EXPECT_FALSE(service.chat().waitForLines(
        [&](const auto& sessions) { return sessions[static_cast<size_t>(id - 1)].heartbeats > 0; }, 200ms));
    // The heartbeat was held in the socket meanwhile, so it is counted once the server reads
    // again, and counted once.
    service.chat().setMode(ChatMode::Serve);
    EXPECT_TRUE(service.chat().waitForLines(
        [&](const auto& sessions) { return sessions[static_cast<size_t>(id - 1)].heartbeats == 1; }, 5s));

    EXPECT_TRUE(service.chat().dropConnection(id));
    EXPECT_TRUE(client->waitForClose());
    EXPECT_FALSE(service.chat().sessions()[static_cast<size_t>(id - 1)].open);
    // The connection is already closed, so there is nothing left to drop.
    EXPECT_FALSE(service.chat().dropConnection(id));
}

TEST_F(StandinChatTest, ServiceCallsPushTheirRoomEvents)
{
    auto client = connect();
    ASSERT_NE(enter(*client, "60001", "enter-60001", "10001"), 0);
    // These calls name the user by id alone, without a session id, and are accepted that way.
    const Session viewer{"", "10001", ""};
    // The roses cost 3, a broadcast and a fly screen 1500 together, the seat 300.
    service.wallets().set("10001", 100 + PaidMessageDesk::kBroadcastPrice + PaidMessageDesk::kFlyScreenPrice + 300);
    // One service call and the one event it should push: the handler that the codec picks and a
    // telling field of its content.
    struct Case {
        const char* mtd;
        nlohmann::json args;
        const char* handler;
        const char* field; // a field of `content` and its value
        nlohmann::json value;
    };
    // The calls share one wallet, set above to cover them together, and one client, which keeps
    // what it has received from the earlier ones.
    const Case cases[] = {
        {"MobileService.GiftService.sendGift",
         {{"toUserId", "20001"}, {"giftId", "101"}, {"giftNum", "3"}, {"roomId", "60001"}, {"isCustom", "0"}},
         "gift", "giftid", 101},
        {"MobileService.GiftService.sendGift",
         {{"toUserId", "20001"}, {"giftId", "100000000"}, {"giftNum", "1"}, {"roomId", "60001"}, {"isCustom", "0"}},
         "star", "receivername", "小鹿唱歌"},
        {"MobileService.RoomService.robSeat", {{"roomId", "60001"}, {"seatId", "2"}, {"cost", "300"}}, "rushSeat",
         "seatid", 2},
        {"MobileService.RoomManageService.kickOut",
         {{"starId", "20001"}, {"toId", "900001"}, {"roomId", "60001"}, {"time", "3600"}, {"toNickName", "游客"}},
         "kicking", "userid", "900001"},
        {"MobileService.RoomService.addRoomBroadcast", {{"starUserId", "20001"}, {"content", "欢迎"}}, "broadcast",
         "actionId", 2},
        {"MobileService.ChatService.flyScreen", {{"toUserId", "20001"}, {"roomId", "60001"}, {"content", "飞"}},
         "flyScreen", "sendername", "晚风听歌"},
        {"MobileService.StarDream2014Service.sendFreeVotes", {{"starUserId", "20001"}}, "vote", "actionId",
         "starDreamFreeVote"},
    };
    size_t count = 0;
    for (const auto& c : cases) {
        ASSERT_EQ(call(c.mtd, c.args, viewer)["status"], 1) << c.mtd;
        // The client's count runs over the whole connection, so each call waits for one message
        // more than the last, and the newest is the one to check.
        ASSERT_TRUE(client->receive(++count)) << c.mtd;
        const auto& got = client->delegate.received.back();
        EXPECT_EQ(got.handler, c.handler) << c.mtd;
        EXPECT_EQ(got.message["roomid"], "60001") << c.mtd;
        EXPECT_EQ(got.message["content"][c.field], c.value) << c.mtd;
    }
    // Three of gift 101 were sent, and the event names the gift as well as its id and number.
    EXPECT_EQ(client->delegate.received[0].message["content"]["giftname"], "玫瑰");
    EXPECT_EQ(client->delegate.received[0].message["content"]["num"], 3);
    // The vote is counted on top of the star's contest votes in the room information.
    EXPECT_EQ(client->delegate.received.back().message["content"]["totalVotes"], 121);
    EXPECT_EQ(client->delegate.received.back().message["content"]["matchZoneRank"], "5");
}

TEST_F(StandinChatTest, APrivateLineReachesOnlyItsReceiver)
{
    auto receiver = connect(), bystander = connect();
    ASSERT_NE(enter(*receiver, "60001", "enter-60001", "10001"), 0);
    ASSERT_NE(enter(*bystander, "60001", "enter-60001", "900001"), 0);
    // The sender has no chat connection at all: the line is sent through the service call and
    // reaches the receiver by his socket.
    auto reply = call("MobileService.ChatService.privateChat",
                      {{"toUserId", "10001"}, {"content", "悄悄话"}, {"roomId", "60001"}, {"toNickName", "晚风听歌"}},
                      {"", "20001", ""});
    ASSERT_EQ(reply["status"], 1);
    ASSERT_TRUE(receiver->receive(1));
    const auto& content = receiver->delegate.received[0].message["content"];
    EXPECT_EQ(content["issecrect"], 1);
    EXPECT_EQ(content["chatmsg"], "悄悄话");
    EXPECT_EQ(content["sendername"], "小鹿唱歌");
    // Both viewers get this line, and for the bystander it must be the first. It serves as the
    // mark that the private line never reached him.
    EXPECT_EQ(service.chat().pushLine("60001", R"({"cmd":611})"), 2u);
    ASSERT_TRUE(bystander->receive(1));
    EXPECT_EQ(bystander->delegate.received[0].handler, "winning") << "the private line passed it by";
}

TEST_F(StandinChatTest, ALivelyRoomHearsChatGiftsAndBroadcastsInTurn)
{
    auto client = hearLively("60002", "enter-60002", "10001");
    // The checks inside `hearLively` don't end the test, so it stops here before reading messages
    // that may not have come.
    ASSERT_FALSE(HasFailure());
    std::set<std::string> handlers;
    for (const auto& got : client->delegate.received) {
        handlers.insert(got.handler);
        EXPECT_EQ(got.message["roomid"], "60002");
    }
    // The first eight lines must already show five kinds of event, so the room goes through them
    // in turn and does not repeat one.
    EXPECT_EQ(handlers, (std::set<std::string>{"chat", "gift", "star", "flyScreen", "broadcast"}));
    EXPECT_EQ(client->delegate.received[0].message["content"]["sendername"], "青柠");
}

// The show room's star is its interviewed guest: the lively room's gifts and stars go to him by
// the name its gift panel gives the receiver, which the home lists him by.
TEST_F(StandinChatTest, TheShowRoomsGiftsGoToTheGuestUnderTheNameItsPanelGives)
{
    // A visitor's key opens the show room, as it has no key of its own.
    auto client = hearLively("70001", "visitor-enter-900001", "900001");
    ASSERT_FALSE(HasFailure());
    // Counted so that the test can't pass on a room that gave no gifts at all.
    int given = 0;
    for (const auto& got : client->delegate.received)
        if (got.handler == "gift" || got.handler == "star") {
            ++given;
            EXPECT_EQ(got.message["content"]["receivername"], "采访嘉宾") << got.message;
        }
    EXPECT_GT(given, 0);
    // `value` throws if the guest is not listed as a star, which fails the test as well.
    EXPECT_EQ(StarPages::starOfUser("20004").value()["nickName"], "采访嘉宾");
}

// A viewer kicked out leaves that room's list and count, and says and sends nothing there any
// more; the other rooms keep him.
TEST_F(StandinChatTest, AKickedViewerLeavesTheAudienceAndFallsSilent)
{
    using nlohmann::json;
    auto audience = [&](const char* room) {
        return call("MobileService.RoomService.getViewerList", {{"roomId", room}})["data"];
    };
    // The other room is read before the kick too, and must come back unchanged afterwards.
    const json before = audience("60002"), otherBefore = audience("60001");
    ASSERT_EQ(call("MobileService.RoomManageService.kickOut", {{"roomId", "60002"}, {"toId", "10004"}})["status"], 1);
    const json after = audience("60002");
    EXPECT_EQ(after["count"], before["count"].get<int>() - 1);
    // The count and the list must agree with each other, not just both go down.
    EXPECT_EQ(after["count"], after["list"].size());
    EXPECT_EQ(after["list"].dump().find("10004"), std::string::npos);
    EXPECT_EQ(audience("60001"), otherBefore);

    auto client = connect();
    ASSERT_NE(enter(*client, "60002", "enter-60002", "10001"), 0);
    service.setLively(20ms);
    // Sixteen lines are twice what `hearLively` takes, which gives the kicked viewer more turns in
    // which he would have been heard.
    ASSERT_TRUE(client->receive(16));
    service.setLively(0ms);
    for (const auto& got : client->delegate.received)
        EXPECT_EQ(got.message.dump().find("山海"), std::string::npos) << got.message;
}

TEST_F(StandinChatTest, ASentGiftIsPaidFromTheWalletAndLargeSendsReachEveryRoom)
{
    auto sender = connect(), watcher = connect(), elsewhere = connect();
    ASSERT_NE(enter(*sender, "60001", "enter-60001", "10001"), 0);
    ASSERT_NE(enter(*watcher, "60001", "enter-60001", "900001"), 0);
    ASSERT_NE(enter(*elsewhere, "60002", "enter-60002", "900002"), 0);
    const Session viewer{"", "10001", ""};
    auto send = [&](const char* giftId, const char* count) {
        return call("MobileService.GiftService.sendGift",
                    {{"toUserId", "20001"}, {"giftId", giftId}, {"giftNum", count}, {"roomId", "60001"}, {"isCustom", "0"}},
                    viewer);
    };
    // Gift 102 costs 10 coins, so six of them are one coin beyond this balance. The refusal must
    // leave the 59 untouched.
    service.wallets().set("10001", 59);
    auto refused = send("102", "6"); // 60 coins
    EXPECT_NE(refused["status"], 1);
    EXPECT_NE(refused["errorcode"].get<std::string>().find("星币不足"), std::string::npos);
    EXPECT_EQ(service.wallets().balance("10001"), 59);
    // Zero, a negative number and a word are refused as counts; a negative one taken at its word
    // would add coins.
    for (const char* count : {"0", "-3", "abc"})
        EXPECT_NE(send("101", count)["status"], 1) << count;
    EXPECT_NE(send("999", "1")["status"], 1) << "a gift of no catalogue";

    ASSERT_EQ(send("102", "5")["status"], 1);
    // Five at 10 coins take 50 of the 59.
    EXPECT_EQ(service.wallets().balance("10001"), 9);
    ASSERT_TRUE(watcher->receive(1));
    // This is the first thing the watcher hears, so the refused sends pushed nothing to the room.
    EXPECT_EQ(watcher->delegate.received[0].handler, "gift");
    EXPECT_EQ(watcher->delegate.received[0].message["content"]["num"], 5);

    service.wallets().set("10001", 50);
    ASSERT_EQ(send("101", "50")["status"], 1);
    EXPECT_EQ(service.wallets().balance("10001"), 0);
    ASSERT_TRUE(elsewhere->receive(1));
    // Both accepted sends cost 50 coins, but the other room's first message is the one with 50
    // pieces. The number sent decides the announcement, not the price.
    const auto& announced = elsewhere->delegate.received[0];
    EXPECT_EQ(announced.handler, "globalGift");
    EXPECT_EQ(announced.message["cmd"], 602);
    EXPECT_EQ(announced.message["content"]["type"], "GiftsHint");
    EXPECT_EQ(announced.message["content"]["num"], 50);
    EXPECT_EQ(announced.message["content"]["giftname"], "玫瑰");
    // Two gifts and one announcement make three messages.
    ASSERT_TRUE(watcher->receive(3)) << "the room hears both the gift and the announcement";
}

TEST_F(StandinChatTest, EachUserHasAStorageAndALuckyBoxComesWithItsGift)
{
    const Session first{"", "10001", ""}, second{"", "10002", ""};
    // Maps each item to the number held. An item that has been used up is missing from the reply,
    // so it has no entry here rather than a zero.
    auto held = [&](const Session& user) {
        std::map<long long, long long> counts;
        auto reply = call("MobileService.RoomService.getStorageByUserId", nlohmann::json::object(), user);
        for (const auto& item : reply["data"])
            counts[item["itemId"]] = item["num"];
        return counts;
    };
    auto use = [&](const Session& user, const char* itemId, const char* count) {
        return call("MobileService.RoomService.useItemFromStorage",
                    {{"toUserId", "20001"}, {"itemId", itemId}, {"num", count}, {"roomId", "60001"}, {"iscustomGift", "0"}},
                    user)["status"];
    };
    auto openBox = [&](const Session& user) {
        return call("MobileService.GiftService.openLuckyBox", {{"roomId", "60001"}}, user)["status"];
    };
    auto firstItems = call("MobileService.RoomService.getStorageByUserId", nlohmann::json::object(), first)["data"];
    ASSERT_FALSE(firstItems.empty());
    EXPECT_EQ(firstItems[0]["itemInfo"]["name"], "玫瑰");
    EXPECT_EQ(held(first), GiftDesk::starterStorage());

    // The storage starts with five of item 101. Asking for six fails without taking any, since all
    // five can still be used next.
    EXPECT_EQ(use(first, "101", "6"), 0) << "more than held";
    EXPECT_EQ(use(first, "101", "5"), 1);
    EXPECT_EQ(held(first).count(101), 0u);
    EXPECT_EQ(held(second), GiftDesk::starterStorage()) << "another user's storage is untouched";

    EXPECT_EQ(openBox(first), 0) << "no lucky box given yet";
    // Giving item 1201 is what entitles the user to open one box.
    EXPECT_EQ(use(first, "1201", "1"), 1);
    // Read after the gift, so the difference is the prize alone.
    const long long before = service.wallets().balance("10001");
    EXPECT_EQ(openBox(first), 1);
    EXPECT_EQ(service.wallets().balance("10001"), before + GiftDesk::kLuckyBoxPrize);
    EXPECT_EQ(openBox(first), 0) << "one box per lucky-box gift";
}

} // namespace
} // namespace lumora::standin_test
