/*
 * Runs HttpClient against real servers on the loopback address and checks both what arrives there
 * and what the completion is given. A typical test registers its handlers, starts the server,
 * sends a request under `kOwner` and calls the recorder's wait(), which serves the main loop until
 * the completion has run. Handlers write into the test's local variables from the server's side,
 * so those are read only after wait() has returned. Replies that a proper HTTP library would not
 * produce come from RawServer, which sends a fixed text.
 */
#include "platform/net/HttpClient.h"

#include "tests/platform/net/CompletionRecorder.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/net/RawServer.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// Values a service call really sends: UTF-8, reserved characters, and text that the service
// layer has percent-encoded once already (the server must get it back unchanged).
const Parameters kFields = {
    {"mtd", "MobileService.UserService.getUserInfo"},
    {"args", "%7B%22nick%22%3A%22%E5%B0%8F%E7%BA%A2%22%7D"},
    {"text", "中文 a&b=c+d/e?f#g%h"},
    {"empty", ""},
};

// Called inside handlers; mismatches are collected as text and judged by the test once the reply
// is in. A missing field reads as an empty string, so "text=; " means the value was either dropped
// or emptied.
void expectFields(const httplib::Request& request, std::string& failures)
{
    for (const auto& [name, value] : kFields)
        if (request.get_param_value(name) != value)
            failures += name + "=" + request.get_param_value(name) + "; ";
}

// `peer` must stay declared before `client`, whose web root is taken from it during construction.
// The root is therefore already known before start() is called, which each test does after
// registering its handlers.
struct HttpClientTest : testing::Test {
    LoopbackServer peer;
    HttpClient client{peer.root()};

    void SetUp() override { client.setDefaultHeader("Accept", "application/json"); }
};

TEST_F(HttpClientTest, FormPostCarriesEveryValueOnceDecodedWithTheDefaultHeader)
{
    std::string failures, accept, contentType;
    peer.server.Post("/MServices.php", [&](const httplib::Request& req, httplib::Response& res) {
        expectFields(req, failures);
        accept = req.get_header_value("Accept");
        contentType = req.get_header_value("Content-Type");
        res.set_content("{\"status\":1}", "application/json");
    });
    peer.start();

    CompletionRecorder done;
    client.post(kOwner, "MServices.php", kFields, done.completion());
    const HttpResult& result = done.wait();

    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(done.onMainThread);
    EXPECT_EQ(result.response.statusCode, 200);
    EXPECT_EQ(result.response.text(), "{\"status\":1}");
    // For `args` this proves exactly one round of encoding: "%7B" has to travel as "%257B" to come
    // back as "%7B". Sent as it stands, it would arrive as "{".
    EXPECT_EQ(failures, "");
    EXPECT_EQ(accept, "application/json");
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded; charset=utf-8");
}

TEST_F(HttpClientTest, GetSendsParametersAsQueryAndReturnsHeaders)
{
    std::string failures, method;
    peer.server.Get("/image.php", [&](const httplib::Request& req, httplib::Response& res) {
        // The same check serves query and form fields, because httplib offers both through
        // get_param_value.
        expectFields(req, failures);
        method = req.method;
        res.set_header("X-Reply", "yes");
        res.set_content("picture", "image/png");
    });
    peer.start();

    CompletionRecorder done;
    client.get(kOwner, "image.php", kFields, done.completion());
    const HttpResult& result = done.wait();

    EXPECT_TRUE(result.ok());
    EXPECT_EQ(method, "GET");
    EXPECT_EQ(failures, "");
    // Asked for in another case than the server set it, since HTTP header names ignore case.
    EXPECT_EQ(result.response.header("x-reply"), "yes");
    EXPECT_EQ(result.response.text(), "picture");
}

TEST_F(HttpClientTest, ErrorStatusIsBadServerResponseKeepingTheBody)
{
    peer.server.Post("/MServices.php", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content("busy", "text/plain");
    });
    peer.start();

    CompletionRecorder done;
    client.post(kOwner, "MServices.php", {}, done.completion());
    const HttpResult& result = done.wait();

    // The exchange itself succeeded, yet a 503 still counts as a failure. The caller gets both
    // sides: the error with the status as text in `userInfo`, and the response with its body.
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->domain, kURLErrorDomain);
    EXPECT_EQ(result.error->code, URLErrorBadServerResponse);
    EXPECT_EQ(result.error->userInfo.at("statusCode"), "503");
    EXPECT_FALSE(result.error->description().empty());
    EXPECT_EQ(result.response.text(), "busy");
}

TEST_F(HttpClientTest, SlowServerTimesOut)
{
    peer.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        peer.holdUntilReleased();
        res.set_content("late", "text/plain");
    });
    peer.start();

    // Set before the request is made, and far below the 30 s that wait() allows, so the client's
    // own limit is what ends the request.
    client.setTimeout(200ms);
    CompletionRecorder done;
    client.get(kOwner, "slow", {}, done.completion());
    const HttpResult& result = done.wait();

    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, URLErrorTimedOut);
    EXPECT_TRUE(done.onMainThread);
}

TEST(HttpClientFailures, ClosedPortCannotConnect)
{
    // With no listener on the port the connection is refused, which must be reported as its own
    // code and not as a time-out.
    HttpClient client("http://127.0.0.1:" + std::to_string(RawServer::unusedPort()) + "/");
    CompletionRecorder done;
    client.get(kOwner, "x", {}, done.completion());
    const HttpResult& result = done.wait();

    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->domain, kURLErrorDomain);
    EXPECT_EQ(result.error->code, URLErrorCannotConnectToHost);
    EXPECT_FALSE(result.error->description().empty());
}

// Replies no well-behaved server sends: each ends in an error, never in a crash or a success.
TEST(HttpClientFailures, BrokenRepliesEndInErrors)
{
    // Each reply breaks at a different stage. The first has no status line; the second announces
    // 100 bytes and delivers 15; the third gives "zz" where a hexadecimal chunk size belongs; the
    // empty one closes without a word. A reply that began properly and broke off counts as a lost
    // connection, whereas one that never was HTTP counts as a bad response.
    const std::pair<std::string, long> kReplies[] = {
        {"garbage without any status line\r\n\r\n", URLErrorBadServerResponse},
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part of it", URLErrorNetworkConnectionLost},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nnot a chunk\r\n", URLErrorNetworkConnectionLost},
        {"", URLErrorNetworkConnectionLost},
        // More than a reply may hold in memory is refused when announced, before it arrives.
        {"HTTP/1.1 200 OK\r\nContent-Length: 4000000000\r\n\r\nstart of a lot", -1103},
    };
    for (const auto& [reply, code] : kReplies) {
        SCOPED_TRACE(reply);
        // A raw server answers a single connection, so each reply needs its own.
        RawServer peer(reply);
        HttpClient client(peer.root());
        CompletionRecorder done;
        client.get(kOwner, "x", {}, done.completion());
        const HttpResult& result = done.wait();
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->domain, kURLErrorDomain);
        EXPECT_EQ(result.error->code, code);
    }
}

// Addresses that must not be fetched at all: other schemes, nonsense, nothing.
TEST(HttpClientFailures, UnusableAddressesAreBadURLs)
{
    // Each address goes through both ways in, the synchronous call and the queue, which have to
    // agree on the error.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "http://[::1"}) {
        SCOPED_TRACE(url);
        HttpResult sync = HttpClient::getSynchronously(url, 200ms);
        ASSERT_TRUE(sync.error);
        EXPECT_EQ(sync.error->code, URLErrorBadURL);
        EXPECT_TRUE(sync.response.body.empty());

        HttpClient client("http://127.0.0.1/");
        CompletionRecorder done;
        HttpRequest request;
        request.url = url;
        // Even a request that cannot be sent must reach its completion, or a caller would wait for
        // ever.
        client.enqueue(kOwner, request, done.completion());
        ASSERT_TRUE(done.wait().error);
        // Waiting a second time returns at once with the same result, because the recorder's call
        // count is already above zero.
        EXPECT_EQ(done.wait().error->code, URLErrorBadURL);
    }
}

TEST_F(HttpClientTest, LargeBinaryBodiesTravelWholeBothWays)
{
    std::string big(6 * 1024 * 1024, '\0');
    // The pattern repeats every 251 bytes, a prime, so a lost or repeated block of a power-of-two
    // size shifts it and the comparison fails. A block of 4096 bytes, for example, moves it by 80.
    // The values also include zero and line-end bytes, which text handling would spoil.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 % 251);
    // Set last on the server's thread: the test reads it, and frees `big`, once the reply is in.
    std::atomic<bool> sameBody = false;
    peer.server.Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content(big, "application/octet-stream");
        sameBody = req.body == big;
    });
    peer.start();

    HttpRequest request = client.requestWithMethod("POST", "echo");
    request.body.assign(big.begin(), big.end());
    // Assignment replaces whatever headers requestWithMethod had filled in, rather than adding to
    // them.
    request.headers = {{"Content-Type", "application/octet-stream"}};
    CompletionRecorder done;
    client.enqueue(kOwner, request, done.completion());
    const HttpResult& result = done.wait();

    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(sameBody);
    EXPECT_EQ(result.response.text(), big);
}

TEST_F(HttpClientTest, RequestOutlivesItsClient)
{
    peer.server.Post("/survey.php", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    peer.start();

    CompletionRecorder done;
    // The temporary client is destroyed at the end of this statement, before wait() starts to
    // serve the main loop. Delivering the completion must therefore not depend on the client; the
    // recorder, which the completion points to, does have to stay alive.
    HttpClient(peer.root()).post(kOwner, "survey.php", {}, done.completion());
    EXPECT_EQ(done.wait().response.text(), "ok");
}

TEST(HttpClientUrls, PathsResolveAgainstTheWebRoot)
{
    // The root has a path of its own, which separates the three rules: a plain path is appended
    // below "/app/", a leading slash starts again from the host and drops "/app", and a full
    // address is kept unchanged. No request is sent, so the host need not exist.
    HttpClient client("http://host:8080/app/");
    const std::pair<const char*, const char*> kCases[] = {
        {"MServices.php", "http://host:8080/app/MServices.php"},
        {"static/html/chat.html", "http://host:8080/app/static/html/chat.html"},
        {"/order.php", "http://host:8080/order.php"},
        {"https://pay.example.invalid/confirm.php", "https://pay.example.invalid/confirm.php"},
    };
    for (const auto& [path, url] : kCases)
        EXPECT_EQ(client.urlForPath(path), url) << path;
}

} // namespace
