// A request that changes something is never sent twice by the transport, even when the kept-alive
// connection it would take closes right after the server took it.
#include "platform/net/HttpClient.h"

#include "tests/platform/net/CompletionRecorder.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/testkit/DroppingProxy.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace lumora;

namespace {

TEST(SendOnce, ARequestThatChangesSomethingReachesTheServerOnceWhenItsConnectionDrops)
{
    LoopbackServer server;
    std::atomic<int> taken = 0;
    server.server.Get("/warm", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "text/plain"); });
    auto take = [&](const httplib::Request&, httplib::Response& res) {
        ++taken;
        res.set_content(R"({"status":1})", "text/plain");
    };
    server.server.Post("/pay", take);
    server.server.Get("/pay", take);
    server.start();

    struct Case {
        const char* name;
        const char* method;
        bool sendOnce;
        int timesTaken;
    };
    const Case kCases[] = {
        {"a POST", "POST", false, 1},
        {"a GET marked to be sent once", "GET", true, 1},
        // What changes nothing may be sent again: the second try gets the reply.
        {"a plain GET", "GET", false, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        taken = 0;
        // The proxy keeps the connection of the first request alive for the second, then lets
        // the server take the second and closes without its reply.
        testkit::DroppingProxy proxy(server.port(), [](const std::string& head, const std::string&) {
            return head.find(" /pay") != std::string::npos;
        });
        HttpClient client(proxy.root());
        CompletionRecorder warm;
        client.get(kOwner, "warm", {}, warm.completion());
        ASSERT_TRUE(warm.wait().ok());

        HttpRequest request = client.requestWithMethod(c.method, "pay", {{"coins", "500"}});
        request.sendOnce = c.sendOnce;
        CompletionRecorder done;
        client.enqueue(kOwner, request, done.completion());
        const HttpResult& result = done.wait();

        EXPECT_EQ(taken, c.timesTaken);
        EXPECT_EQ(proxy.dropped(), 1);
        if (c.timesTaken == 1) {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->code, URLErrorNetworkConnectionLost);
        } else {
            EXPECT_TRUE(result.ok());
        }
        EXPECT_EQ(done.calls, 1);
    }
}

} // namespace
