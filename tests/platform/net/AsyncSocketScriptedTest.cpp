// The socket over the scripted network: time-outs on the manual clock, bounds, failures and
// run-loop modes.
#include "SocketRecorder.h"

#include "platform/net/AsyncSocket.h"
#include "platform/net/testing/FakeSocketNetwork.h"

#include <gtest/gtest.h>

using namespace lumora;
using Events = std::vector<std::string>;

namespace {

// Builds the event text that the recorder stores for an error in the socket's own domain.
std::string willDisconnect(AsyncSocketErrorCode code)
{
    return "will disconnect AsyncSocketErrorDomain " + std::to_string(code);
}

// Runs a socket over a fake network on a clock that moves only when a test advances it, so
// time-outs can be checked to a tenth of a second without waiting.
class AsyncSocketScripted : public testing::Test {
protected:
    // A connected socket whose connection holds its writes, as a peer that reads nothing.
    FakeSocketConnection& connectHoldingWrites()
    {
        EXPECT_TRUE(socket->connectToHost("chat.example", 9000, nullptr));
        auto& connection = network.last();
        // Set before the connect is accepted, so that no write can slip out first.
        connection.holdWrites(true);
        connection.acceptConnect();
        // Accepting only queues the event. The delegate hears of it when the loop runs.
        loop.runPending();
        EXPECT_EQ(recorder->events, Events{"connected chat.example"});
        recorder->events.clear();
        return connection;
    }

    RunLoop& loop = RunLoop::main();
    FakeSocketNetwork network;
    std::shared_ptr<SocketRecorder> recorder = std::make_shared<SocketRecorder>();
    std::shared_ptr<AsyncSocket> socket = AsyncSocket::create(recorder);
};

} // namespace

TEST_F(AsyncSocketScripted, AWriteTimeOutIsAskedAfterItsSecondsAndAnExtensionGivesMoreTime)
{
    auto& connection = connectHoldingWrites();
    socket->writeData(bytes("{\"cmd\":201}\n"), 30, 201);
    // Part of the write has left, and the time-out reports this count to the delegate.
    connection.setCurrentWriteBytesDone(5);
    // The delegate's answer to the time-out: a positive number grants that many more seconds, and
    // the -1 used below grants none.
    recorder->extension = 10;
    loop.advance(seconds(29.9));
    EXPECT_TRUE(recorder->timeouts.empty());
    loop.advance(seconds(0.1));
    // 29.9 + 0.1 s reaches the limit of 30. The extension keeps the connection open, so no event
    // is recorded.
    EXPECT_EQ(recorder->timeouts, Events{"201 after 30 s, 5 bytes"});
    EXPECT_TRUE(recorder->events.empty());

    recorder->extension = -1;
    loop.advance(seconds(10));
    // The second question comes at 30 + 10 = 40 s and reports the total time allowed, not just the
    // extension.
    EXPECT_EQ(recorder->timeouts, (Events{"201 after 30 s, 5 bytes", "201 after 40 s, 5 bytes"}));
    EXPECT_EQ(recorder->events, (Events{willDisconnect(AsyncSocketWriteTimeoutError), "disconnected"}));
    EXPECT_TRUE(connection.closed());
    EXPECT_FALSE(socket->isConnected());
}

TEST_F(AsyncSocketScripted, AWriteDoneInTimeIsNeverTimedOutAndOneAskedBeforeTheConnectCountsFromTheConnect)
{
    auto& connection = connectHoldingWrites();
    socket->writeData(bytes("{\"cmd\":201}\n"), 30, 201);
    socket->writeData(bytes("HEARTBEAT_REQUEST\n"), 30, 100);
    loop.advance(seconds(20));
    // Both writes finish at 20 s, within their 30. The next 60 s pass the old deadlines, so a
    // timer left running would show up here.
    connection.completeHeldWrites();
    loop.advance(seconds(60));
    EXPECT_TRUE(recorder->timeouts.empty());
    EXPECT_EQ(recorder->events, (Events{"wrote 201", "wrote 100"}));

    // Connected again with a write asked for before the connection was made: its time-out
    // starts once connected.
    socket->disconnect();
    // The disconnect finishes on the run loop. Without this the next connect would be refused as
    // busy.
    loop.runPending();
    ASSERT_TRUE(socket->connectToHost("chat.example", 9000, nullptr));
    network.last().holdWrites(true);
    socket->writeData(bytes("{\"cmd\":201}\n"), 30, 201);
    // Far beyond the write's 30 s, but none of it counts while the connection is not made.
    loop.advance(seconds(100));
    network.last().acceptConnect();
    loop.advance(seconds(29));
    EXPECT_TRUE(recorder->timeouts.empty());
    // 29 + 1 s after the connect, which makes 130 s after the write was asked for.
    loop.advance(seconds(1));
    EXPECT_EQ(recorder->timeouts, Events{"201 after 30 s, 0 bytes"});
}

TEST_F(AsyncSocketScripted, WritesBeyondTheQueueBoundCloseTheConnection)
{
    auto& connection = connectHoldingWrites();
    // Two halves fill the queue exactly to its bound, which is still allowed. The single byte
    // after them goes over it.
    const std::string half(AsyncSocket::kMaxQueuedWriteBytes / 2, 'x');
    socket->writeData(bytes(half), -1, 1);
    socket->writeData(bytes(half), -1, 2);
    loop.runPending();
    EXPECT_TRUE(recorder->events.empty());
    socket->writeData(bytes("y"), -1, 3);
    // The state changes inside the write call, while the delegate is told later from the run loop.
    EXPECT_FALSE(socket->isConnected());
    loop.runPending();
    EXPECT_EQ(recorder->events, (Events{willDisconnect(AsyncSocketWriteQueueFullError), "disconnected"}));
    // The write that went over the bound was never handed to the connection.
    EXPECT_EQ(connection.written().size(), 2u);
    EXPECT_TRUE(connection.closed());
}

TEST_F(AsyncSocketScripted, DisconnectGivesUpOnWritesThatDoNotLeaveWithinItsBound)
{
    auto& connection = connectHoldingWrites();
    socket->writeData(bytes("{\"cmd\":202}\n"), 30, 0);
    socket->disconnect();
    // The close is asked for but waits for the held write, which never completes here.
    EXPECT_TRUE(connection.askedToCloseAfterWriting());
    // Stops a tenth of a second short of the bound to show that the connection is not given up
    // early.
    loop.advance(AsyncSocket::kDisconnectFlushTimeout - seconds(0.1));
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_FALSE(connection.closed());
    loop.advance(seconds(0.1));
    EXPECT_TRUE(connection.closed());
    // Giving up on the write is not reported as an error, so no "will disconnect" appears.
    EXPECT_EQ(recorder->events, Events{"disconnected"});
    loop.advance(seconds(60)); // the write's own 30 s no longer count
    EXPECT_EQ(recorder->events, Events{"disconnected"});
    EXPECT_TRUE(recorder->timeouts.empty());
}

TEST_F(AsyncSocketScripted, ConnectFailsAtOnceWhenBusyOrGivenABadAddressOrRefused)
{
    struct Case {
        std::string host;
        int port;
        long code;
    };
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535.
    for (const Case& c : {Case{"", 9000, AsyncSocketBadParamError}, Case{"chat.example", 0, AsyncSocketBadParamError},
                          Case{"chat.example", 65536, AsyncSocketBadParamError}}) {
        Error error;
        EXPECT_FALSE(socket->connectToHost(c.host, c.port, &error)) << c.host << ":" << c.port;
        EXPECT_EQ(error.code, c.code) << c.host << ":" << c.port;
    }
    // Bad parameters are rejected before the network is asked for a connection.
    EXPECT_TRUE(network.connections().empty());

    network.refuseConnectsAtOnce(Error{kPOSIXErrorDomain, 101, {}});
    Error refused;
    // A failure known at once is returned through the error argument with the network's own code,
    // and the socket stays free for another attempt.
    EXPECT_FALSE(socket->connectToHost("chat.example", 9000, &refused));
    EXPECT_EQ(refused.code, 101);

    network.refuseConnectsAtOnce(std::nullopt);
    EXPECT_TRUE(socket->connectToHost("chat.example", 9000, nullptr));
    Error busy;
    // A connect that is still waiting for its answer already makes the socket busy.
    EXPECT_FALSE(socket->connectToHost("chat.example", 9000, &busy));
    EXPECT_EQ(busy.code, AsyncSocketBusyError);
    loop.runPending();
    // Calls that return false produce no delegate events as well, so a caller handles each failure
    // once.
    EXPECT_TRUE(recorder->events.empty());
}

// A delegate that reconnects from onSocketDidDisconnect, as a room does after a drop.
struct Reconnecting : SocketRecorder {
    void onSocketDidDisconnect(AsyncSocket& socket) override
    {
        // Recorded before reconnecting, so the list holds the drop ahead of anything the new
        // attempt brings.
        SocketRecorder::onSocketDidDisconnect(socket);
        // Drops 1 to 3 connect again and the fourth does not, which keeps a failing network from
        // looping forever.
        if (++drops <= 3)
            socket.connectToHost("chat.example", 9000, nullptr);
    }
    int drops = 0;
};

TEST_F(AsyncSocketScripted, ADelegateCanConnectAgainFromDisconnectedAndOldConnectionsStaySilent)
{
    auto reconnecting = std::make_shared<Reconnecting>();
    socket->setDelegate(reconnecting);
    ASSERT_TRUE(socket->connectToHost("chat.example", 9000, nullptr));
    network.last().failWithError(Error{kPOSIXErrorDomain, 111, {}});
    loop.runPending();
    // The second connection was opened from inside the callback, so the socket must already be
    // free when it reports "disconnected".
    ASSERT_EQ(network.connections().size(), 2u);
    EXPECT_EQ(reconnecting->events, (Events{"will disconnect NSPOSIXErrorDomain 111", "disconnected"}));

    // The first connection is gone: what it still reports reaches nobody.
    network.connections()[0]->receive("late\n");
    network.last().acceptConnect();
    // Asked for before the connected event is delivered, so it has to wait in the socket.
    socket->readDataWithTimeout(-1, 7);
    network.last().receive("{\"cmd\":501}\n");
    loop.runPending(); // connected: the waiting read goes out
    loop.runPending(); // and is served
    EXPECT_EQ(reconnecting->events.back(), "connected chat.example");
    EXPECT_EQ(reconnecting->data, "{\"cmd\":501}\n");
    // One read served with its own tag: "late" from the first connection neither reached the data
    // nor used up the read.
    EXPECT_EQ(reconnecting->readTags, std::vector<long>{7});
}

TEST_F(AsyncSocketScripted, AReadThatTimesOutClosesTheConnection)
{
    connectHoldingWrites();
    socket->readDataWithTimeout(-1, 1);
    // The first read has no limit and takes the "a", which leaves this one waiting with nothing to
    // receive.
    socket->readDataWithTimeout(5, 2);
    network.last().receive("a");
    loop.advance(seconds(4.9));
    EXPECT_TRUE(recorder->events.empty());
    // 4.9 + 0.1 s reaches the second read's limit of 5. The data that arrived earlier does not
    // extend it.
    loop.advance(seconds(0.1));
    EXPECT_EQ(recorder->events, (Events{willDisconnect(AsyncSocketReadTimeoutError), "disconnected"}));
}

TEST_F(AsyncSocketScripted, EventsWaitForARunLoopModeTheSocketIsScheduledIn)
{
    auto& connection = connectHoldingWrites();
    recorder->readAgain = true;
    socket->readDataWithTimeout(-1, 0);
    // The socket has not been scheduled for this mode, so its events must be held back while the
    // loop is in it.
    loop.setCurrentMode(RunLoopMode::Tracking);
    connection.receive("first\n");
    loop.runPending();
    EXPECT_EQ(recorder->data, "");

    socket->setRunLoopModes(RunLoopMode::Common);
    // The event held back so far is delivered once the loop is in the default mode again. It was
    // delayed, not lost.
    loop.setCurrentMode(RunLoopMode::Default);
    loop.runPending();
    EXPECT_EQ(recorder->data, "first\n");
    // With the common modes set, new data now arrives in the tracking mode that blocked it before.
    loop.setCurrentMode(RunLoopMode::Tracking);
    connection.receive("second\n");
    loop.runPending();
    EXPECT_EQ(recorder->data, "first\nsecond\n");
}
