// Every failure the network layer reports is described in the client's language, so a screen
// that shows an error's description never shows the transport's English.
#include "platform/net/HttpClient.h"

#include "tests/platform/net/CompletionRecorder.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/net/RawServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// The parameter is `unsigned char` because std::isalpha is undefined for negative values, which
// the bytes of UTF-8 Chinese would be as plain `char`. In the "C" locale those bytes are not
// letters, so one leaked word such as "timeout" is enough to return true.
bool holdsLatinLetters(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
}

TEST(ErrorTexts, EveryFailureOfARequestIsDescribedInChinese)
{
    LoopbackServer server;
    server.server.Post("/failing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<html>Internal Server Error</html>", "text/html");
    });
    server.server.Post("/garbled", [](const httplib::Request&, httplib::Response& res) {
        // The space ends the hex escape, and the byte 0xfe cannot occur in valid UTF-8.
        res.set_content("<html>\x01\xfe garbled", "text/html");
    });
    // The body is valid JSON, which leaves the content type as the reason to fail.
    server.server.Post("/image", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "image/png"); });
    server.server.Post("/slow", [&](const httplib::Request&, httplib::Response&) { server.holdUntilReleased(); });
    server.start();

    struct Case {
        const char* name;
        std::function<std::string()> root; // made when the case runs: a raw server serves one connection
        const char* path;
        const char* exactly; // nullptr: any text without Latin letters
    };
    // Declared outside the cases because the lambdas from `rawRoot` fill it by reference: the
    // server has to stay up until the request made after c.root() has ended.
    std::unique_ptr<RawServer> raw;
    auto rawRoot = [&](const char* reply) {
        return [&raw, reply] {
            raw = std::make_unique<RawServer>(reply);
            return raw->root();
        };
    };
    const Case kCases[] = {
        {"status 500", [&] { return server.root(); }, "failing", nullptr},
        {"a body that is no JSON", [&] { return server.root(); }, "garbled", nullptr},
        {"a content type that is no JSON", [&] { return server.root(); }, "image", nullptr},
        {"a time-out", [&] { return server.root(); }, "slow", "网络连接超时！"},
        {"a connection closed without a reply", rawRoot(""), "x", nullptr},
        {"a reply that is no HTTP", rawRoot("garbage\r\n\r\n"), "x", nullptr},
        {"nobody listening", [] { return "http://127.0.0.1:" + std::to_string(RawServer::unusedPort()) + "/"; }, "x",
         nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HttpClient client(c.root());
        // The short limit applies to the held handler alone; the other cases get room to fail in
        // their own way instead of by time-out.
        client.setTimeout(std::string(c.path) == "slow" ? 200ms : 10s);
        CompletionRecorder done;
        client.postJSON(kOwner, c.path, {}, done.jsonCompletion());
        const HttpResult& result = done.wait();
        // `result` refers to the recorder's copy, so the raw server can go before the checks.
        raw.reset();

        ASSERT_TRUE(result.error);
        const std::string text = result.error->description();
        if (c.exactly) {
            EXPECT_EQ(text, c.exactly);
        }
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(holdsLatinLetters(text)) << text;
    }
    // The "slow" handler is still parked after its client gave up, and returns only once released.
    server.release();
}

} // namespace
