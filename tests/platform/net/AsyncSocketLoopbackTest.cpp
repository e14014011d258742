// The socket against a real peer on 127.0.0.1.
#include "LoopbackPeer.h"
#include "RawServer.h"
#include "SocketRecorder.h"

#include "platform/net/AsyncSocket.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace lumora;
using Events = std::vector<std::string>;

namespace {

// Ties a socket, its recording delegate and a local peer together. Socket events arrive through
// the main run loop, so the tests wait by running that loop until a condition holds.
class AsyncSocketLoopback : public testing::Test {
protected:
    // Connects to the peer and waits for the connected event.
    void connect()
    {
        ASSERT_TRUE(socket->connectToHost("127.0.0.1", peer.port(), nullptr));
        ASSERT_TRUE(runUntil([&] { return !recorder->events.empty(); }));
        ASSERT_EQ(recorder->events, Events{"connected 127.0.0.1"});
        // Cleared so that a test's expected list starts after the connect.
        recorder->events.clear();
    }
    bool runUntil(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, std::chrono::seconds(10)); }
    // Looks at the last event only, since a "will disconnect" or finished writes may come before
    // it.
    bool disconnected() const { return !recorder->events.empty() && recorder->events.back() == "disconnected"; }

    // Members are destroyed in reverse order, so the socket goes first and the peer last.
    LoopbackPeer peer;
    // The fixture owns the delegate. The socket does not keep it alive, as the test of a gone
    // delegate relies on.
    std::shared_ptr<SocketRecorder> recorder = std::make_shared<SocketRecorder>();
    std::shared_ptr<AsyncSocket> socket = AsyncSocket::create(recorder);
};

} // namespace

TEST_F(AsyncSocketLoopback, ARefusedConnectEndsInWillDisconnectThenDisconnectedAndTheSocketConnectsAgain)
{
    // The call itself succeeds. The refusal is only known later and reaches the delegate through
    // the run loop.
    ASSERT_TRUE(socket->connectToHost("127.0.0.1", RawServer::unusedPort(), nullptr));
    ASSERT_TRUE(runUntil([&] { return disconnected(); }));
    EXPECT_EQ(recorder->events, (Events{"will disconnect NSPOSIXErrorDomain " + std::to_string(ECONNREFUSED),
                                        "disconnected"}));
    EXPECT_FALSE(socket->isConnected());

    recorder->events.clear();
    // The same socket object is used again, so a failed connect must leave no state behind that
    // counts as busy.
    connect();
    EXPECT_TRUE(socket->isConnected());
    EXPECT_TRUE(runUntil([&] { return peer.accepted(); }));
}

TEST_F(AsyncSocketLoopback, WaitingReadsAreServedInOrderWithWhateverHasArrived)
{
    connect();
    for (long tag : {1, 2, 3})
        socket->readDataWithTimeout(-1, tag);
    // Larger than three reads can take: at 64 KiB each they return at most 192 of the 200 KiB, so
    // at least 8 KiB is left over.
    const std::string payload(200 * 1024, 'x');
    peer.send(payload);
    ASSERT_TRUE(runUntil([&] { return recorder->readTags.size() == 3; }));
    EXPECT_EQ(recorder->readTags, (std::vector<long>{1, 2, 3}));

    // The rest waits for reads that are asked for later.
    recorder->readAgain = true;
    // What is left may need more than one read, because the first three may have returned less
    // than their limit.
    socket->readDataWithTimeout(-1, 4);
    ASSERT_TRUE(runUntil([&] { return recorder->data.size() == payload.size(); }));
    EXPECT_EQ(recorder->data, payload);
    EXPECT_EQ(recorder->readTags[3], 4);
    for (size_t size : recorder->chunkSizes)
        EXPECT_LE(size, 64u * 1024);
}

TEST_F(AsyncSocketLoopback, WritesAreSentInOrderAndReportedWithTheirTags)
{
    connect();
    socket->writeData(bytes("{\"cmd\":201}\n"), 30, 201);
    socket->writeData(bytes("HEARTBEAT_REQUEST\n"), -1, 100);
    socket->writeData(bytes("{\"cmd\":501}\n"), -1, 501);
    ASSERT_TRUE(runUntil([&] { return recorder->events.size() == 3; }));
    EXPECT_EQ(recorder->events, (Events{"wrote 201", "wrote 100", "wrote 501"}));
    // A write is reported when it has been sent, not when the peer has read it, so the arrival is
    // awaited separately: 12 + 18 + 12 = 42 bytes.
    ASSERT_TRUE(runUntil([&] { return peer.received().size() == 42; }));
    EXPECT_EQ(peer.received(), "{\"cmd\":201}\nHEARTBEAT_REQUEST\n{\"cmd\":501}\n");
}

TEST_F(AsyncSocketLoopback, APeerEndingTheStreamGivesItsLastBytesThenWillDisconnectThenDisconnected)
{
    connect();
    // The end of the stream is found by a read, so another one has to be waiting after the data
    // has been served.
    recorder->readAgain = true;
    socket->readDataWithTimeout(-1, 0);
    peer.send("{\"cmd\":804}\n");
    peer.closeAfterSending();
    ASSERT_TRUE(runUntil([&] { return disconnected(); }));
    EXPECT_EQ(recorder->data, "{\"cmd\":804}\n");
    // An orderly close by the peer still counts as an error for the delegate, with its own code.
    EXPECT_EQ(recorder->events, (Events{"will disconnect AsyncSocketErrorDomain " + std::to_string(AsyncSocketClosedError),
                                        "disconnected"}));
    EXPECT_FALSE(socket->isConnected());
}

TEST_F(AsyncSocketLoopback, DisconnectSendsTheQueuedWritesFirstAndReportsNoError)
{
    connect();
    // This read is never served. The disconnect drops it without an event, as the empty tag list
    // at the end confirms.
    socket->readDataWithTimeout(-1, 0);
    socket->writeData(bytes("HEARTBEAT_REQUEST\n"), -1, 100);
    socket->writeData(bytes("{\"cmd\":202}\n"), -1, 0);
    socket->disconnect();
    // The socket counts as disconnected at once, yet it refuses a new connect as busy until the
    // queued writes are out and "disconnected" has been reported.
    EXPECT_FALSE(socket->isConnected());
    Error busy;
    EXPECT_FALSE(socket->connectToHost("127.0.0.1", peer.port(), &busy));
    EXPECT_EQ(busy.code, AsyncSocketBusyError);

    ASSERT_TRUE(runUntil([&] { return disconnected(); }));
    // A disconnect that the caller asked for has no "will disconnect" before it.
    EXPECT_EQ(recorder->events, (Events{"wrote 100", "wrote 0", "disconnected"}));
    ASSERT_TRUE(runUntil([&] { return peer.sawEnd(); }));
    EXPECT_EQ(peer.received(), "HEARTBEAT_REQUEST\n{\"cmd\":202}\n");
    EXPECT_TRUE(recorder->readTags.empty());
}

TEST_F(AsyncSocketLoopback, ADroppedSocketStillSendsWhatWasQueuedAndTellsNobody)
{
    connect();
    socket->readDataWithTimeout(-1, 0);
    socket->writeData(bytes("{\"cmd\":202}\n"), -1, 0);
    peer.send("{\"cmd\":501}\n");
    // Releases the only reference held here while a write is queued and a read is waiting.
    socket.reset();
    ASSERT_TRUE(runUntil([&] { return peer.sawEnd(); }));
    EXPECT_EQ(peer.received(), "{\"cmd\":202}\n");
    // Gives any late event a chance to be delivered before the lists are checked for being empty.
    RunLoop::main().runPending();
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_TRUE(recorder->readTags.empty());
}

TEST_F(AsyncSocketLoopback, AGoneDelegateGetsNothingAndTheSocketGoesOn)
{
    connect();
    std::weak_ptr<SocketRecorder> watch = recorder;
    // Drops the last strong reference, so the socket is left with a delegate that no longer
    // exists.
    recorder.reset();
    socket->readDataWithTimeout(-1, 0);
    socket->readDataWithTimeout(-1, 0); // finds the end of the stream
    socket->writeData(bytes("x\n"), -1, 1);
    peer.send("y\n");
    peer.closeAfterSending();
    // No events can be recorded any more, so the socket's own state shows that the end of the
    // stream was noticed.
    ASSERT_TRUE(runUntil([&] { return !socket->isConnected(); }));
    EXPECT_TRUE(watch.expired());
}
