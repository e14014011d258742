#include "platform/net/HttpClient.h"

#include "tests/platform/net/CompletionRecorder.h"
#include "tests/platform/net/LoopbackServer.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

const char kScreenA = 'a';
const char kScreenB = 'b';
const void* const kOwnerA = &kScreenA;
const void* const kOwnerB = &kScreenB;

// Every request is held by the server until released, so cancelling finds it running.
struct CancelTest : testing::Test {
    LoopbackServer peer;
    HttpClient client{peer.root() + "app/"};

    void SetUp() override
    {
        auto hold = [this](const httplib::Request&, httplib::Response& res) {
            peer.holdUntilReleased();
            res.set_content("{}", "application/json");
        };
        peer.server.Post("/app/MServices.php", hold);
        peer.server.Get("/app/MServices.php", hold);
        peer.server.Post("/app/other.php", hold);
        peer.start();
    }

    // After the requests that must complete have done so, gives any wrongly delivered
    // completion a short, bounded chance to show up.
    static bool anyCalledSoon(const std::vector<CompletionRecorder*>& cancelled)
    {
        return RunLoop::main().runUntil(
            [&] { return std::any_of(cancelled.begin(), cancelled.end(), [](auto* r) { return r->calls > 0; }); },
            300ms);
    }
};

TEST_F(CancelTest, MethodAndPathCancelOnlyThatOwnersMatchingRequests)
{
    CompletionRecorder postA1, postA2, getA, otherA, postB;
    client.post(kOwnerA, "MServices.php", {{"n", "1"}}, postA1.completion());
    client.postJSON(kOwnerA, "MServices.php", {{"n", "2"}}, postA2.jsonCompletion());
    client.get(kOwnerA, "MServices.php", {}, getA.completion());
    client.post(kOwnerA, "other.php", {}, otherA.completion());
    client.post(kOwnerB, "MServices.php", {}, postB.completion());
    ASSERT_TRUE(peer.waitForHeld(5));

    client.cancel(kOwnerA, "POST", "MServices.php");
    peer.release();

    for (CompletionRecorder* kept : {&getA, &otherA, &postB})
        EXPECT_TRUE(kept->wait().ok());
    EXPECT_FALSE(anyCalledSoon({&postA1, &postA2}));
}

TEST_F(CancelTest, OwnerCancelsItsQueuedAndRunningRequestsOnly)
{
    CompletionRecorder runningA, queuedA, postB;
    client.post(kOwnerA, "other.php", {}, runningA.completion());
    client.post(kOwnerB, "MServices.php", {}, postB.completion());
    ASSERT_TRUE(peer.waitForHeld(2));
    client.get(kOwnerA, "MServices.php", {}, queuedA.completion());

    client.cancel(kOwnerA);
    peer.release();

    EXPECT_TRUE(postB.wait().ok());
    EXPECT_FALSE(anyCalledSoon({&runningA, &queuedA}));
}

TEST_F(CancelTest, AnotherClientsRequestsOfTheSameOwnerStay)
{
    HttpClient survey(peer.root() + "app/");
    CompletionRecorder mine, theirs;
    client.post(kOwnerA, "MServices.php", {}, mine.completion());
    survey.post(kOwnerA, "MServices.php", {}, theirs.completion());
    ASSERT_TRUE(peer.waitForHeld(2));

    client.cancel(kOwnerA, "POST", "/MServices.php");
    peer.release();

    EXPECT_TRUE(theirs.wait().ok());
    EXPECT_FALSE(anyCalledSoon({&mine}));
}

// The reply is in, its completion waits for the main loop: the cancel still wins.
TEST_F(CancelTest, ReplyThatArrivedBeforeTheCancelCallsNothing)
{
    peer.release(); // handlers answer at once
    CompletionRecorder early;
    client.post(kOwnerA, "MServices.php", {}, early.completion());
    ASSERT_TRUE(peer.waitForHeld(1));
    // Without serving the main loop, let the network thread take in the reply: a synchronous
    // round trip to the same server takes longer than that.
    EXPECT_TRUE(HttpClient::sendSynchronously(client.requestWithMethod("POST", "other.php")).ok());

    client.cancel(kOwnerA, "POST", "MServices.php");

    EXPECT_FALSE(anyCalledSoon({&early}));
}

} // namespace

// A request still running at exit: its completion holds an owner that cancels its requests as it
// goes, which happens while the network thread itself is taken down.
TEST_F(CancelTest, AnOwnerThatCancelsAsItGoesAtExitLeavesQuietly)
{
    struct CancelsOnTheWayOut {
        HttpClient* client;
        ~CancelsOnTheWayOut() { client->cancel(kOwnerB); }
    };
    // The exit runs in a fresh run of this test alone: a fork would copy locks other threads hold.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int i = 0; i < 4; ++i) {
                auto owner = std::make_shared<CancelsOnTheWayOut>(CancelsOnTheWayOut{&client});
                client.post(kOwnerA, "other.php", {}, [owner](auto&&...) {});
            }
            std::exit(peer.waitForHeld(4) ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
