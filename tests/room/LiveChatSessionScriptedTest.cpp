// The room's chat session over the scripted network, for what a real peer cannot be made to do
// on time: an enter line that the peer does not take, a quiet room whose connections drop, chat
// typed while there is no connection.
#include "room/LiveChatSession.h"

#include "platform/net/testing/FakeSocketNetwork.h"
#include "service/SocketRequestMethod.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumora {
namespace {

using namespace std::chrono_literals;

struct QuietRoom : LiveChatSessionDelegate {
    std::vector<uint8_t> chatSessionEnterPacket() override
    {
        return SocketRequestMethod::packageEnterRoom("60001", "20001", "900001", "听众", 0, "ext-60001", "enter-60001");
    }
};

std::vector<uint8_t> chatPacket(const std::string& text)
{
    return SocketRequestMethod::packageSendChatMessage("听众", 0, "0", "", 0, text, true);
}

// The cmd of every line the connection was handed, in order.
std::vector<int> commands(const FakeSocketConnection& connection)
{
    std::vector<int> cmds;
    for (const auto& written : connection.written())
        if (auto line = nlohmann::json::parse(written.bytes, nullptr, false); line.is_object())
            cmds.push_back(line.value("cmd", 0));
    return cmds;
}

class LiveChatSessionScripted : public testing::Test {
protected:
    void TearDown() override
    {
        session.reset();
        loop.discardAll();
    }
    // Connects (or waits out the reconnect delay) and lets the newest connection be made.
    FakeSocketConnection& accept()
    {
        auto& connection = network.last();
        connection.acceptConnect();
        loop.runPending();
        return connection;
    }
    void dropFromPeer(FakeSocketConnection& connection)
    {
        connection.peerClose();
        loop.runPending();
    }

    RunLoop& loop = RunLoop::main();
    FakeSocketNetwork network;
    std::shared_ptr<QuietRoom> room = std::make_shared<QuietRoom>();
    std::shared_ptr<LiveChatSession> session = LiveChatSession::create(room);
};

// An enter line that the peer is slow to take is waited for once more, never written twice
// (the room would be entered twice); one still not taken then gives the connection up, and the
// next connection enters once.
TEST_F(LiveChatSessionScripted, ALateEnterLineIsWrittenOnceAndWaitedForOnce)
{
    session->connectHost("127.0.0.1", 9000);
    network.last().holdWrites(true);
    auto& late = accept();
    loop.advance(seconds(LiveChatSession::kEnterTimeout));
    EXPECT_EQ(commands(late), std::vector<int>{201});
    EXPECT_FALSE(late.closed());
    // Once the peer takes it the session goes on as entered, on the same connection.
    late.completeHeldWrites();
    loop.runPending();
    EXPECT_TRUE(session->isConnected());
    EXPECT_EQ(commands(late), std::vector<int>{201});
    EXPECT_EQ(network.connections().size(), 1u);

    session->leave();
    session->connectHost("127.0.0.1", 9000);
    network.last().holdWrites(true);
    auto& stuck = accept();
    loop.advance(seconds(LiveChatSession::kEnterPatience) - 1ms);
    EXPECT_FALSE(stuck.closed());
    loop.advance(1ms);
    EXPECT_TRUE(stuck.closed());
    EXPECT_EQ(commands(stuck), std::vector<int>{201});
    EXPECT_EQ(session->reConnectCount(), 1);
    loop.advance(LiveChatSession::kFirstReconnectDelay);
    EXPECT_EQ(commands(accept()), std::vector<int>{201});
}

// Each connection of a quiet room is entered and stays up, then drops: never a line received,
// yet the room reconnects after every drop, not only three times.
TEST_F(LiveChatSessionScripted, AConnectionThatStayedUpStartsTheReconnectCountAgain)
{
    session->connectHost("127.0.0.1", 9000);
    for (int drop = 1; drop <= LiveChatSession::kMaxReconnects + 2; ++drop) {
        SCOPED_TRACE(drop);
        ASSERT_EQ(network.connections().size(), size_t(drop));
        auto& connection = accept();
        loop.advance(LiveChatSession::kStayedUp);
        dropFromPeer(connection);
        EXPECT_EQ(session->reConnectCount(), 1);
        loop.advance(LiveChatSession::kFirstReconnectDelay);
    }
}

TEST_F(LiveChatSessionScripted, AConnectionDroppedSoonAfterEnteringStillCountsAsADrop)
{
    session->connectHost("127.0.0.1", 9000);
    for (int drop = 1; drop <= LiveChatSession::kMaxReconnects + 1; ++drop) {
        auto& connection = accept();
        loop.advance(LiveChatSession::kStayedUp - 1ms);
        dropFromPeer(connection);
        EXPECT_EQ(session->reConnectCount(), drop);
        loop.advance(1min);
    }
    EXPECT_EQ(network.connections().size(), size_t(LiveChatSession::kMaxReconnects) + 1);
}

// Chat written while the session is between connections goes out after the next enter line;
// a session that had stopped reconnecting connects again for it.
TEST_F(LiveChatSessionScripted, ChatTypedWithoutAConnectionGoesOutAfterTheNextEnter)
{
    session->connectHost("127.0.0.1", 9000);
    for (int drop = 0; drop <= LiveChatSession::kMaxReconnects; ++drop) {
        dropFromPeer(accept());
        loop.advance(1min);
    }
    ASSERT_EQ(network.connections().size(), size_t(LiveChatSession::kMaxReconnects) + 1);

    session->write(chatPacket("还在吗"), -1, LiveChatSession::kChatTag);
    session->write(chatPacket("有人吗"), -1, LiveChatSession::kChatTag);
    ASSERT_EQ(network.connections().size(), size_t(LiveChatSession::kMaxReconnects) + 2);
    auto& connection = accept();
    EXPECT_EQ(commands(connection), (std::vector<int>{201, 501, 501}));
    EXPECT_NE(connection.written()[1].bytes.find("还在吗"), std::string::npos);
    EXPECT_NE(connection.written()[2].bytes.find("有人吗"), std::string::npos);

    // A line typed while the reconnect waits its delay joins it rather than connecting twice.
    dropFromPeer(connection);
    session->write(chatPacket("再试"), -1, LiveChatSession::kChatTag);
    loop.advance(LiveChatSession::kFirstReconnectDelay);
    ASSERT_EQ(network.connections().size(), size_t(LiveChatSession::kMaxReconnects) + 3);
    EXPECT_EQ(commands(accept()), (std::vector<int>{201, 501}));

    // After leaving nothing is kept or sent.
    session->leave();
    session->write(chatPacket("走了"), -1, LiveChatSession::kChatTag);
    loop.advance(1min);
    EXPECT_EQ(network.connections().size(), size_t(LiveChatSession::kMaxReconnects) + 3);
}

} // namespace
} // namespace lumora
