// What a hostile chat server can do to a room's connection: the socket hands its bytes to the
// codec in arbitrary chunks, and a line without end costs that line only.
#include "LoopbackPeer.h"

#include "platform/net/AsyncSocket.h"
#include "service/SocketReceiveBuffer.h"
#include "service/SocketResponseParseDelegate.h"
#include "service/SocketResponseParseMethod.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

// Reads like a room: every read goes through the connection's buffer to the handlers.
struct ChatReader : AsyncSocketDelegate, SocketResponseParseDelegate {
    SocketReceiveBuffer buffer;
    std::vector<int> commands;
    size_t largestPending = 0;

    void onSocketDidConnectToHost(AsyncSocket& socket, const std::string&, int) override
    {
        socket.readDataWithTimeout(-1, 0);
    }
    void onSocketDidReadData(AsyncSocket& socket, const std::vector<uint8_t>& data, long) override
    {
        SocketResponseParseMethod::socketResponseParseMessage(buffer, data, this);
        largestPending = std::max(largestPending, buffer.pendingSize());
        socket.readDataWithTimeout(-1, 0);
    }
    void handleGetChatMsg(const nlohmann::json& message) override { commands.push_back(501); }
    void handleGetGift(const nlohmann::json& message) override { commands.push_back(601); }
    void handleGetOther(const nlohmann::json& message) override { commands.push_back(0); }
};

} // namespace

TEST(ChatLinesOverSocket, MegabytesWithoutALineEndOrBinaryBytesCostOnlyTheirOwnLines)
{
    LoopbackPeer peer;
    auto reader = std::make_shared<ChatReader>();
    auto socket = AsyncSocket::create(reader);
    ASSERT_TRUE(socket->connectToHost("127.0.0.1", peer.port(), nullptr));

    std::string endless(3 * 1024 * 1024, '{');
    endless += '\n';
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i % 256 == '\n' ? 0 : i % 256);
    peer.send("{\"cmd\":501,\"content\":{\"chatmsg\":\"before\"}}\n");
    peer.send(endless);
    peer.send(binary + "\n");
    peer.send("{\"cmd\":601,\"content\":{}}\n{\"cmd\":7}\n");

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return reader->commands.size() == 3; }, std::chrono::seconds(10)));
    EXPECT_EQ(reader->commands, (std::vector<int>{501, 601, 0}));
    EXPECT_LE(reader->largestPending, SocketReceiveBuffer::kMaxLineLength);
}
