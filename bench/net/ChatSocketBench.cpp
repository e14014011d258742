// A chat server on loopback feeding a room's connection: how many lines a second reach their
// handler through the socket, the main loop and the codec, and how long one line takes from the
// server's write to its handler.
#include "platform/foundation/RunLoop.h"
#include "platform/net/AsyncSocket.h"
#include "service/SocketReceiveBuffer.h"
#include "service/SocketResponseParseDelegate.h"
#include "service/SocketResponseParseMethod.h"
#include "tests/player/engine/LoopbackListener.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

int64_t nowNanos() { return SteadyClock::now().time_since_epoch().count(); }

// A public chat line as a busy room carries them, stamped with the time it was written.
std::string chatLine(int64_t stamp)
{
    return "{\"cmd\":501,\"stamp\":" + std::to_string(stamp) +
           ",\"content\":{\"chatmsg\":\"主播唱得太好听了！\",\"sendername\":\"听众1024\",\"senderid\":\"101024\","
           "\"richlevel\":\"5\",\"issecrect\":\"0\"}}\n";
}

// Reads as a room does: every read through the connection's buffer to the handlers, then the
// next read.
struct ChatRoom : lumora::AsyncSocketDelegate, SocketResponseParseDelegate {
    SocketReceiveBuffer buffer;
    size_t lines = 0;
    int64_t lastDelay = 0; // nanoseconds from the write to the handler, of the last line

    void onSocketDidReadData(lumora::AsyncSocket& socket, const std::vector<uint8_t>& data, long) override
    {
        SocketResponseParseMethod::socketResponseParseMessage(buffer, data, this);
        socket.readDataWithTimeout(-1, 0);
    }
    void handleGetChatMsg(const nlohmann::json& message) override
    {
        ++lines;
        lastDelay = nowNanos() - message.value("stamp", int64_t(0));
    }
};

// The room's socket connected to a server end that the benchmark writes into.
struct Connection {
    std::shared_ptr<ChatRoom> room = std::make_shared<ChatRoom>();
    std::shared_ptr<lumora::AsyncSocket> socket = lumora::AsyncSocket::create(room);
    int server = -1;

    Connection()
    {
        lumora::test::LoopbackListener listener;
        socket->connectToHost("127.0.0.1", listener.port, nullptr);
        server = accept(listener.fd, nullptr, nullptr);
        lumora::RunLoop::main().runUntil([&] { return socket->isConnected(); });
        socket->readDataWithTimeout(-1, 0);
    }
    ~Connection() { close(server); }

    void send(const std::string& bytes) const
    {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(server, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    }
    bool waitForLines(size_t count) const
    {
        return lumora::RunLoop::main().runUntil([&] { return room->lines >= count; }, std::chrono::seconds(30));
    }
};

// Lines a second: a server thread writes batches of lines as fast as the connection takes them.
void BM_ChatLinesThroughSocket(benchmark::State& state)
{
    constexpr size_t kBatch = 5000;
    std::string batch;
    for (size_t i = 0; i < kBatch; ++i)
        batch += chatLine(0);
    Connection connection;
    size_t expected = 0;
    for (auto _ : state) {
        std::thread server([&] { connection.send(batch); });
        expected += kBatch;
        if (!connection.waitForLines(expected))
            state.SkipWithError("lines did not arrive");
        server.join();
    }
    state.SetItemsProcessed(int64_t(expected));
    state.SetBytesProcessed(int64_t(batch.size() / kBatch * expected));
}
BENCHMARK(BM_ChatLinesThroughSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

// One line at a time, from the server's write to its handler on the main loop.
void BM_ChatLineLatency(benchmark::State& state)
{
    Connection connection;
    std::vector<double> micros;
    for (auto _ : state) {
        connection.send(chatLine(nowNanos()));
        if (!connection.waitForLines(micros.size() + 1))
            state.SkipWithError("the line did not arrive");
        micros.push_back(double(connection.room->lastDelay) / 1000);
        state.SetIterationTime(double(connection.room->lastDelay) / 1e9);
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(BM_ChatLineLatency)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20000);

} // namespace
