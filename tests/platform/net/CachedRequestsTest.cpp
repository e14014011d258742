/*
 * Sends requests through an HTTP client to a local server and checks when the shared URL cache
 * answers in the server's place. Each reply carries a running number, so both the body and the
 * counter show whether a request reached the server. Ages are made by advancing the run loop's
 * clock, so no test waits for an entry to expire. Handlers are registered before the server
 * starts, and the shared cache is replaced for each test and removed afterwards.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/URLCache.h"

#include "platform/foundation/RunLoop.h"
#include "tests/platform/net/CompletionRecorder.h"
#include "tests/platform/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

struct CachedRequestsTest : testing::Test {
    LoopbackServer peer;
    HttpClient client{peer.root()};
    std::shared_ptr<URLCache> cache = std::make_shared<URLCache>(1 << 20, 0, "");
    // Atomic because the server's handlers change it on their own threads while the test reads it.
    std::atomic<int> served{0};

    void SetUp() override { URLCache::setShared(cache); }
    // The shared cache is global, so it is cleared to keep these responses from answering another
    // test's requests.
    void TearDown() override { URLCache::setShared(nullptr); }

    // Serves "reply <n>" at `path` with `headers`, n counting the requests that reached it.
    void serve(const std::string& path, Parameters headers)
    {
        // The headers are captured by value because the handler runs long after serve() has
        // returned.
        auto handler = [this, headers](const httplib::Request&, httplib::Response& res) {
            for (const auto& [name, value] : headers)
                res.set_header(name, value);
            res.set_content("reply " + std::to_string(++served), "text/plain");
        };
        peer.server.Get(path, handler);
        peer.server.Post(path, handler);
    }
    // Sends one request, waits for it and returns the body. It expects success with status 200, so
    // a test of a refused request has to enqueue that request itself.
    std::string fetch(const std::string& method, const std::string& path,
                      URLRequestCachePolicy policy = URLRequestCachePolicy::UseProtocolCachePolicy)
    {
        CompletionRecorder done;
        HttpRequest request = client.requestWithMethod(method, path);
        request.cachePolicy = policy;
        client.enqueue(kOwner, request, done.completion());
        // The result is a reference into the recorder, so the text is returned while the recorder
        // is still alive.
        const HttpResult& result = done.wait();
        EXPECT_TRUE(result.ok()) << path;
        EXPECT_EQ(result.response.statusCode, 200) << path;
        return result.response.text();
    }
};

TEST_F(CachedRequestsTest, AFreshResponseAnswersAgainWithoutTheNetworkOthersDoNot)
{
    // One row for each response: its path, headers and method, and whether the second request is
    // answered from the cache.
    struct Case {
        const char* path;
        Parameters headers;
        std::string method;
        bool answeredFromCache;
    };
    const Case kCases[] = {
        {"/fresh", {{"Cache-Control", "max-age=60"}}, "GET", true},
        {"/expires", {{"Date", "Sat, 12 Dec 2026 10:00:00 GMT"}, {"Expires", "Sat, 12 Dec 2026 10:01:00 GMT"}}, "GET", true},
        {"/no-store", {{"Cache-Control", "max-age=60, no-store"}}, "GET", false},
        {"/post", {{"Cache-Control", "max-age=60"}}, "POST", false},
        {"/moved", {}, "GET", false}, // what the redirect leads to is not kept for it
    };
    // Registered first, so that it takes "/moved" before the table's handler does.
    peer.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/moved-here"); });
    serve("/moved-here", {{"Cache-Control", "max-age=60"}});
    for (const auto& c : kCases)
        serve(c.path, c.headers);
    peer.start();

    for (const auto& c : kCases) {
        // The counter runs on through all rows, so each row looks at the difference.
        const int before = served;
        const std::string first = fetch(c.method, c.path);
        // Half of the 60 s lifetime. For "/expires" that lifetime is Expires minus Date, 10:01:00
        // - 10:00:00.
        RunLoop::main().advance(30s);
        const std::string second = fetch(c.method, c.path);
        // A cached row reaches the server once and the others twice. "/moved" is counted by the
        // handler that its redirect leads to.
        EXPECT_EQ(served - before, c.answeredFromCache ? 1 : 2) << c.path;
        EXPECT_EQ(second == first, c.answeredFromCache) << c.path;
    }
}

TEST_F(CachedRequestsTest, AnExpiredResponseIsRevalidatedAndA304AnswersWithTheKeptBody)
{
    // The conditional headers of the latest request that reached the server.
    std::string ifNoneMatch, ifModifiedSince;
    peer.server.Get("/list", [&](const httplib::Request& req, httplib::Response& res) {
        ++served;
        ifNoneMatch = req.get_header_value("If-None-Match");
        ifModifiedSince = req.get_header_value("If-Modified-Since");
        res.set_header("Cache-Control", "max-age=10");
        res.set_header("ETag", "\"v1\"");
        res.set_header("Last-Modified", "Sat, 12 Dec 2026 09:00:00 GMT");
        // A matching tag is answered without a body, so the text the caller gets has to come from
        // the cache.
        if (ifNoneMatch == "\"v1\"")
            res.status = 304;
        else
            res.set_content("the list", "text/plain");
    });
    peer.start();

    EXPECT_EQ(fetch("GET", "/list"), "the list");
    // The first request has nothing kept to compare with, so it is sent without a condition.
    EXPECT_EQ(ifNoneMatch, "");
    // 9 s is below the max-age of 10, so the server is not asked.
    RunLoop::main().advance(9s);
    EXPECT_EQ(fetch("GET", "/list"), "the list");
    EXPECT_EQ(served, 1);

    // 9 + 2 = 11 s is past the limit. The kept entry is checked with both its tag and its date.
    RunLoop::main().advance(2s);
    EXPECT_EQ(fetch("GET", "/list"), "the list");
    EXPECT_EQ(served, 2);
    EXPECT_EQ(ifNoneMatch, "\"v1\"");
    EXPECT_EQ(ifModifiedSince, "Sat, 12 Dec 2026 09:00:00 GMT");

    // 20 s after the first response but only 9 s after the 304, from which the age is now counted.
    RunLoop::main().advance(9s);
    EXPECT_EQ(fetch("GET", "/list"), "the list");
    EXPECT_EQ(served, 2) << "the 304 made the entry fresh again";
}

TEST_F(CachedRequestsTest, ANewBodyAfterRevalidationReplacesTheKeptOne)
{
    peer.server.Get("/news", [&](const httplib::Request& req, httplib::Response& res) {
        // "no-cache" lets a response be kept but requires asking the server before each use, so
        // every fetch gets here.
        res.set_header("Cache-Control", "no-cache");
        res.set_header("ETag", "\"v" + std::to_string(++served) + "\"");
        res.set_content("news " + std::to_string(served), "text/plain");
    });
    peer.start();

    EXPECT_EQ(fetch("GET", "/news"), "news 1");
    EXPECT_EQ(fetch("GET", "/news"), "news 2");
    // Looks into the cache directly, since another fetch would go to the server and replace the
    // entry.
    auto kept = cache->cachedResponse(client.requestWithMethod("GET", "/news"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->response.text(), "news 2");
    EXPECT_EQ(kept->response.header("ETag"), "\"v2\"");
}

// A change of the resource (a POST to its URL) makes the kept copy out of date: the next GET
// asks the server. A failed change leaves the copy.
TEST_F(CachedRequestsTest, ASuccessfulPostToAUrlDropsItsKeptResponse)
{
    serve("/profile", {{"Cache-Control", "max-age=60"}});
    // Registered before serve() adds its own POST handler for this path, so this one takes the
    // request and the counter stays unchanged.
    peer.server.Post("/locked", [](const httplib::Request&, httplib::Response& res) { res.status = 403; });
    serve("/locked", {{"Cache-Control", "max-age=60"}});
    peer.start();

    EXPECT_EQ(fetch("GET", "/profile"), "reply 1");
    EXPECT_EQ(fetch("POST", "/profile"), "reply 2");
    // The kept "reply 1" was dropped by the POST, and the POST's own "reply 2" was not stored in
    // its place.
    EXPECT_EQ(fetch("GET", "/profile"), "reply 3");

    EXPECT_EQ(fetch("GET", "/locked"), "reply 4");
    CompletionRecorder refused;
    client.enqueue(kOwner, client.requestWithMethod("POST", "/locked"), refused.completion());
    // A 403 counts as a failed request, so fetch() with its expectation of success cannot be used
    // here.
    EXPECT_FALSE(refused.wait().ok());
    EXPECT_EQ(fetch("GET", "/locked"), "reply 4");
}

// A request that must be current every time asks the network, and what it gets is not kept.
TEST_F(CachedRequestsTest, ANetworkOnlyRequestIsNeitherAnsweredNorKept)
{
    constexpr auto networkOnly = URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    serve("/songs", {{"Cache-Control", "max-age=60"}});
    serve("/order", {{"Cache-Control", "max-age=60"}});
    peer.start();

    EXPECT_EQ(fetch("GET", "/songs"), "reply 1");
    EXPECT_EQ(fetch("GET", "/songs", networkOnly), "reply 2");
    // The network-only reply 2 neither replaced nor removed the kept reply 1.
    EXPECT_EQ(fetch("GET", "/songs"), "reply 1");

    EXPECT_EQ(fetch("GET", "/order", networkOnly), "reply 3");
    // Reply 3 was not stored, so an ordinary request has to go to the server.
    EXPECT_EQ(fetch("GET", "/order"), "reply 4");

    EXPECT_EQ(fetch("POST", "/songs", networkOnly), "reply 5");
    // The policy does not stop a successful POST from dropping the kept reply 1, so the server is
    // asked again.
    EXPECT_EQ(fetch("GET", "/songs"), "reply 6");
}

} // namespace
