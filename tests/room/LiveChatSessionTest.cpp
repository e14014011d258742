// The room's chat session against the stand-in's chat server, over the real socket on loopback.
// Time is the manual clock's: heartbeats and reconnect delays happen when the test advances it.
#include "room/LiveChatSession.h"
#include "tests/room/ServeUntil.h"
#include "tests/room/ChatPageVisit.h"

#include "platform/net/Reachability.h"
#include "service/SocketRequestMethod.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

using namespace std::chrono_literals;

// Keeps what the session reports so that a test can compare it with the server's own record. Chat
// texts are stored in the order they arrive, which is how the byte-by-byte test tells that two
// lines were neither merged nor swapped.
struct RecordingRoom : LiveChatSessionDelegate {
    std::vector<std::string> chatTexts;
    int heartbeats = 0;
    int networkLost = 0;

    // The first test reads the room id, "900001" and "enter-60001" back from the line the server
    // received, so these values and its expectations change together.
    std::vector<uint8_t> chatSessionEnterPacket() override
    {
        return SocketRequestMethod::packageEnterRoom(kRoomId, kStarId, "900001", "听众", 0, "ext-60001", "enter-60001");
    }
    void chatSessionHeartbeat() override { ++heartbeats; }
    void chatSessionNetworkLost() override { ++networkLost; }
    // The message is const, and nlohmann's const operator[] needs the key to exist, so a pushed
    // line must carry content.chatmsg as a string.
    void handleGetChatMsg(const nlohmann::json& message) override
    {
        chatTexts.push_back(message["content"]["chatmsg"].get<std::string>());
    }
};

class LiveChatSessionTest : public testing::Test {
protected:
    // If the service does not start, the assertion ends SetUp with session still null and gtest
    // skips the test body. TearDown still runs, and resetting a null pointer does nothing.
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        session = LiveChatSession::create(room);
    }
    // The session goes first, while its server is still running. The reachability override is not
    // part of the fixture, so it is lifted here even when a test stops halfway.
    void TearDown() override
    {
        session.reset();
        service.stop();
        Reachability::setOverride(std::nullopt);
    }

    // Returns a copy, so a wait has to call it again inside its condition to see new connections
    // or lines.
    std::vector<ChatSessionRecord> sessions() { return service.chat().sessions(); }
    static bool waitFor(const std::function<bool()>& done) { return serveUntil(done); }
    // Serves the loop a short real time, for what must not happen.
    static void settle() { RunLoop::main().runUntil([] { return false; }, 300ms); }
    // Closed connections stay in the list, so the count is of all connections so far: after one
    // drop the wait is for 2, and the new one is at index 1. The exact match makes a surplus
    // connection fail the wait. Pass at least 1, since back() needs an entry.
    bool waitForEntered(size_t connections)
    {
        return waitFor([&] {
            auto all = sessions();
            return all.size() == connections && all.back().entered;
        });
    }
    void connect() { session->connectHost("127.0.0.1", service.chatPort()); }

    StandinService service;
    std::shared_ptr<RecordingRoom> room = std::make_shared<RecordingRoom>();
    std::shared_ptr<LiveChatSession> session;
};

TEST_F(LiveChatSessionTest, EntersFirstOnEveryConnectionAndBeatsEvery25Seconds)
{
    connect();
    ASSERT_TRUE(waitForEntered(1));
    auto first = nlohmann::json::parse(sessions()[0].lines.front());
    EXPECT_EQ(first["cmd"], 201);
    EXPECT_EQ(first["roomid"], kRoomId);
    EXPECT_EQ(first["userid"], "900001");
    EXPECT_EQ(first["key"], "enter-60001");

    // 24 s is one second short of the first beat. Settling gives an early heartbeat real time to
    // cross the socket before zero is expected.
    RunLoop::main().advance(24s);
    settle();
    EXPECT_EQ(sessions()[0].heartbeats, 0);
    for (int beat = 1; beat <= 2; ++beat) {
        // 24 s have passed already, so 1 s more reaches the first beat at 25 s, and the second
        // needs a full 25 s.
        RunLoop::main().advance(beat == 1 ? 1s : 25s);
        ASSERT_TRUE(waitFor([&] { return sessions()[0].heartbeats == beat; })) << "beat " << beat;
        EXPECT_EQ(room->heartbeats, beat);
    }

    ASSERT_TRUE(service.chat().dropConnection(sessions()[0].id));
    // The drop arrives in real time over the socket, while the reconnect delay runs on the manual
    // clock. Advancing before the session has counted the drop would use up the time before the
    // delay had begun.
    ASSERT_TRUE(waitFor([&] { return session->reConnectCount() == 1; }));
    RunLoop::main().advance(LiveChatSession::kFirstReconnectDelay);
    ASSERT_TRUE(waitForEntered(2));
    EXPECT_EQ(nlohmann::json::parse(sessions()[1].lines.front())["cmd"], 201);
    EXPECT_EQ(room->networkLost, 0);
}

TEST_F(LiveChatSessionTest, LinesCutAtEveryByteArriveWholeAndAReconnectForgetsAHalfLine)
{
    connect();
    ASSERT_TRUE(waitForEntered(1));
    const std::string bytes = chatLine("晚风", "第一句") + "\n" + chatLine("夜猫子", "第二句") + "\n";
    // The vector of ones cuts the text into single bytes, so each three-byte Chinese character is
    // split as well as each line.
    ASSERT_TRUE(service.chat().pushBytes(sessions()[0].id, bytes, std::vector<size_t>(bytes.size(), 1), 0ms));
    ASSERT_TRUE(waitFor([&] { return room->chatTexts.size() == 2; }));
    EXPECT_EQ(room->chatTexts, (std::vector<std::string>{"第一句", "第二句"}));

    // Half a line, then the connection drops: the next connection starts clean.
    const std::string half = chatLine("晚风", "断了").substr(0, 40);
    // No newline follows the 40 bytes, so the line stays unfinished. Settling gives it time to
    // arrive before the drop.
    ASSERT_TRUE(service.chat().pushBytes(sessions()[0].id, half));
    settle();
    ASSERT_TRUE(service.chat().dropConnection(sessions()[0].id));
    ASSERT_TRUE(waitFor([&] { return session->reConnectCount() == 1; }));
    RunLoop::main().advance(LiveChatSession::kFirstReconnectDelay);
    ASSERT_TRUE(waitForEntered(2));
    // Were the half line still buffered, this one would be joined to it and the third text would
    // not arrive.
    ASSERT_EQ(service.chat().pushLine(kRoomId, chatLine("夜猫子", "第三句")), 1u);
    ASSERT_TRUE(waitFor([&] { return room->chatTexts.size() == 3; }));
    EXPECT_EQ(room->chatTexts.back(), "第三句");
}

TEST_F(LiveChatSessionTest, AServerThatClosesAtOnceGetsThreeReconnectsAfterGrowingDelays)
{
    service.chat().setMode(ChatMode::AcceptThenClose);
    connect();
    auto delay = LiveChatSession::kFirstReconnectDelay;
    // The delay doubles after each pass: the first delay, then two and four times it.
    for (int attempt = 1; attempt <= LiveChatSession::kMaxReconnects; ++attempt, delay *= 2) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(waitFor([&] { return session->reConnectCount() == attempt; }));
        // One millisecond short of the delay there must be no new connection; the last millisecond
        // brings it.
        RunLoop::main().advance(delay - 1ms);
        settle();
        EXPECT_EQ(sessions().size(), size_t(attempt));
        RunLoop::main().advance(1ms);
        ASSERT_TRUE(waitFor([&] { return sessions().size() == size_t(attempt) + 1; }));
    }
    // The last drop is still counted, one past the limit, but no connect follows it. The total is
    // the first connection plus the allowed reconnects.
    ASSERT_TRUE(waitFor([&] { return session->reConnectCount() == LiveChatSession::kMaxReconnects + 1; }));
    RunLoop::main().advance(10min);
    settle();
    EXPECT_EQ(sessions().size(), size_t(LiveChatSession::kMaxReconnects) + 1);
}

TEST_F(LiveChatSessionTest, ASessionThatReceivedALineStartsItsReconnectCountAgain)
{
    connect();
    // Two more drops than the limit allows. The count reads 1 after each, and the first, undoubled
    // delay is enough each time.
    for (int drop = 1; drop <= LiveChatSession::kMaxReconnects + 2; ++drop) {
        SCOPED_TRACE(drop);
        ASSERT_TRUE(waitForEntered(size_t(drop)));
        ASSERT_EQ(service.chat().pushLine(kRoomId, chatLine("晚风", "在吗")), 1u);
        ASSERT_TRUE(waitFor([&] { return room->chatTexts.size() == size_t(drop); }));
        ASSERT_TRUE(service.chat().dropConnection(sessions().back().id));
        ASSERT_TRUE(waitFor([&] { return session->reConnectCount() == 1; }));
        RunLoop::main().advance(LiveChatSession::kFirstReconnectDelay);
    }
}

TEST_F(LiveChatSessionTest, ADropWithoutNetworkTellsTheRoom)
{
    connect();
    ASSERT_TRUE(waitForEntered(1));
    // Set before the drop, so the session finds no network when it handles it. Loopback itself
    // keeps working.
    Reachability::setOverride(NetworkStatus::NotReachable);
    ASSERT_TRUE(service.chat().dropConnection(sessions()[0].id));
    ASSERT_TRUE(waitFor([&] { return room->networkLost == 1; }));
}

// Leaving, or letting the session go, sends the leave line and closes; nothing comes back.
TEST_F(LiveChatSessionTest, LeavingSendsTheLeaveLineClosesAndNeverReconnects)
{
    // The pointer is passed by reference so that "release" resets the fixture's own one; resetting
    // a copy would leave the session alive.
    const std::vector<std::pair<const char*, std::function<void(std::shared_ptr<LiveChatSession>&)>>> ways = {
        {"leave", [](std::shared_ptr<LiveChatSession>& s) { s->leave(); }},
        {"release", [](std::shared_ptr<LiveChatSession>& s) { s.reset(); }},
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(ways[i].first);
        // Each pass makes a new session on the same server, so record i belongs to pass i.
        session = LiveChatSession::create(room);
        connect();
        ASSERT_TRUE(waitForEntered(i + 1));
        ways[i].second(session);
        ASSERT_TRUE(waitFor([&] {
            auto record = sessions()[i];
            return record.left && !record.open;
        }));
        EXPECT_EQ(nlohmann::json::parse(sessions()[i].lines.back())["cmd"], 202);
        // Ten minutes would hold 24 heartbeats of 25 s, so a timer that outlived the session would
        // show up.
        RunLoop::main().advance(10min);
        settle();
        EXPECT_EQ(sessions().size(), i + 1);
        EXPECT_EQ(sessions()[i].heartbeats, 0);
    }
}

TEST_F(LiveChatSessionTest, AConnectThatCompletesAfterLeavingIsClosedAtOnce)
{
    // The connect may or may not reach the server before it is closed; either way nothing enters
    // and nothing stays open.
    connect();
    session->leave();
    auto allClosed = [&] {
        auto all = sessions();
        return std::none_of(all.begin(), all.end(), [](const ChatSessionRecord& r) { return r.open; });
    };
    // none_of is true for an empty list, so without this pause the wait below could succeed before
    // the connect had reached the server.
    settle();
    ASSERT_TRUE(waitFor(allClosed));
    RunLoop::main().advance(10min);
    settle();
    EXPECT_TRUE(allClosed());
    ASSERT_LE(sessions().size(), 1u);
    for (const auto& record : sessions())
        EXPECT_TRUE(record.lines.empty());
}

} // namespace
} // namespace lumora
