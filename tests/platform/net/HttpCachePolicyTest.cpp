/*
 * Checks which answers may be stored, how long they count as fresh, which requests must reach the
 * server, and how a 304 updates a stored answer. Storing is tested as a round trip through a
 * URLCache, while the other rules call the `net::` functions directly. No server is involved and
 * nothing sleeps: requests and answers are built by hand, and the moment of receipt and the
 * current time are passed in as values.
 */
#include "platform/net/HttpCachePolicy.h"
#include "platform/net/URLCache.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace lumora;
using namespace std::chrono_literals;
using std::chrono::system_clock;

namespace {

// Formats a time the way HTTP headers write it, for example "Sat, 12 Dec 2026 10:00:00 GMT", 29
// characters that fit the buffer easily. gmtime_r is needed because the text claims GMT whatever
// the local zone. Fractions of a second are lost, so a date read back can differ slightly from
// `when`.
std::string httpDate(system_clock::time_point when)
{
    std::time_t seconds = system_clock::to_time_t(when);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

HttpRequest get(Parameters headers = {})
{
    HttpRequest request;
    request.url = "http://127.0.0.1/list.php?page=1";
    request.headers = std::move(headers);
    return request;
}

// Without a `receivedAt` the answer dates from the clock's epoch. The storing test relies on that
// being harmless: an answer with max-age=60 is still expected back, so the lookup must not filter
// by age.
CachedURLResponse answer(long status, Parameters headers, system_clock::time_point receivedAt = {})
{
    return CachedURLResponse{HttpResponse{status, std::move(headers), {'o', 'k'}}, receivedAt};
}

TEST(HttpCachePolicyTest, OnlyResponsesThatMayBeUsedAgainAreStored)
{
    struct Case {
        const char* name;
        std::string method;
        long status;
        Parameters responseHeaders;
        Parameters requestHeaders;
        bool stored;
    };
    // An answer marked no-cache has to be confirmed by the server before each reuse, so it is
    // worth storing only with a validator such as an ETag to ask with. A Vary on Accept-Encoding
    // is tolerated, but one further name in the list, here User-Agent, rules the answer out.
    const Case kCases[] = {
        {"fresh for a minute", "GET", 200, {{"Cache-Control", "max-age=60"}}, {}, true},
        {"private is fine here", "GET", 200, {{"cache-control", "private, max-age=60"}}, {}, true},
        {"no-store answer", "GET", 200, {{"Cache-Control", "max-age=60, no-store"}}, {}, false},
        {"no-store request", "GET", 200, {{"Cache-Control", "max-age=60"}}, {{"Cache-Control", "no-store"}}, false},
        {"no-cache with a validator", "GET", 200, {{"Cache-Control", "no-cache"}, {"ETag", "\"a\""}}, {}, true},
        {"no-cache without a validator", "GET", 200, {{"Cache-Control", "no-cache"}}, {}, false},
        {"nothing to go by", "GET", 200, {{"Content-Type", "text/plain"}}, {}, false},
        {"only a Last-Modified", "GET", 200, {{"Last-Modified", httpDate(system_clock::now())}}, {}, true},
        {"POST", "POST", 200, {{"Cache-Control", "max-age=60"}}, {}, false},
        {"HEAD", "HEAD", 200, {{"Cache-Control", "max-age=60"}}, {}, false},
        {"not found", "GET", 404, {{"Cache-Control", "max-age=60"}}, {}, false},
        {"partial", "GET", 206, {{"Cache-Control", "max-age=60"}}, {{"Range", "bytes=0-1"}}, false},
        {"varies by coding only", "GET", 200, {{"Cache-Control", "max-age=60"}, {"Vary", "Accept-Encoding"}}, {}, true},
        {"varies by the agent", "GET", 200, {{"Cache-Control", "max-age=60"}, {"Vary", "Accept-Encoding, User-Agent"}}, {}, false},
    };
    for (const auto& c : kCases) {
        // The cases share one URL, so a cache kept between them could return an earlier case's
        // answer where nothing should be stored.
        URLCache cache(1 << 20, 0, "");
        HttpRequest request = get(c.requestHeaders);
        request.method = c.method;
        cache.storeCachedResponse(answer(c.status, c.responseHeaders), request);
        EXPECT_EQ(cache.cachedResponse(request).has_value(), c.stored) << c.name;
    }
}

TEST(HttpCachePolicyTest, FreshnessFollowsMaxAgeThenExpiresCountingTheAge)
{
    // Read once, so that the header dates, the receipt time and the "now" of each case are offsets
    // from the same instant.
    const auto received = system_clock::now();
    struct Case {
        const char* name;
        Parameters headers;
        // Added to the receipt time to give "now"; a negative value plays a clock that was set
        // back, which must count as stale.
        std::chrono::seconds later;
        bool fresh;
    };
    // Freshness ends when the age reaches the lifetime: 59 s of 60 is fresh, 60 s is not. Age or
    // an old Date adds to the time spent here, so 50 + 15 = 65 s exceeds max-age=60. Without
    // max-age the lifetime is Expires minus Date, 60 s in the cases below, even though both lie an
    // hour ahead.
    const Case kCases[] = {
        {"within max-age", {{"Cache-Control", "max-age=60"}}, 59s, true},
        {"a clock set back", {{"Cache-Control", "max-age=60"}}, -10s, false},
        {"at max-age", {{"Cache-Control", "max-age=60"}}, 60s, false},
        {"max-age over Expires", {{"Cache-Control", "max-age=10"}, {"Expires", httpDate(received + 1h)}}, 20s, false},
        // A server clock an hour ahead: Expires counts from its Date, not from ours.
        {"Expires after Date", {{"Date", httpDate(received + 1h)}, {"Expires", httpDate(received + 1h + 60s)}}, 30s, true},
        {"Expires reached", {{"Date", httpDate(received + 1h)}, {"Expires", httpDate(received + 1h + 60s)}}, 61s, false},
        {"Expires not a date", {{"Expires", "0"}}, 0s, false},
        {"Age counts", {{"Cache-Control", "max-age=60"}, {"Age", "50"}}, 15s, false},
        {"an old Date counts", {{"Cache-Control", "max-age=60"}, {"Date", httpDate(received - 50s)}}, 15s, false},
        {"a Date ahead of us does not", {{"Cache-Control", "max-age=60"}, {"Date", httpDate(received + 1h)}}, 15s, true},
        {"no-cache", {{"Cache-Control", "no-cache, max-age=60"}}, 0s, false},
        {"bad max-age", {{"Cache-Control", "max-age=soon"}}, 0s, false},
        {"quoted max-age", {{"Cache-Control", "max-age=\"60\""}}, 30s, true},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(net::isFresh(answer(200, c.headers, received), received + c.later), c.fresh) << c.name;
}

TEST(HttpCachePolicyTest, RequestsThatAskForTheServerAreNotAnsweredFromTheCache)
{
    const Parameters kAsks[] = {
        {{"Cache-Control", "no-cache"}}, {{"Cache-Control", "max-age=0"}}, {{"Pragma", "no-cache"}},
        {{"Range", "bytes=10-"}},        {{"If-None-Match", "\"x\""}},      {{"If-Modified-Since", "Sat, 12 Dec 2026 10:00:00 GMT"}},
    };
    // The bare request is accepted first, which shows that the refusals below come from the added
    // headers.
    EXPECT_TRUE(net::mayAnswerFromCache(get()));
    for (const auto& headers : kAsks)
        EXPECT_FALSE(net::mayAnswerFromCache(get(headers))) << headers.front().first;
}

TEST(HttpCachePolicyTest, A304RefreshesTheStoredHeadersButNotTheBodyFraming)
{
    HttpResponse stored{200, {{"Content-Length", "2"}, {"ETag", "\"v1\""}, {"Cache-Control", "max-age=1"}, {"X-Kept", "yes"}}, {'o', 'k'}};
    // The zero length describes the 304's own empty body; copied over, it would contradict the two
    // stored bytes "ok".
    HttpResponse notModified{304, {{"Content-Length", "0"}, {"ETag", "\"v2\""}, {"Cache-Control", "max-age=60"}}, {}};

    HttpResponse refreshed = net::refreshedBy(stored, notModified);

    EXPECT_EQ(refreshed.statusCode, 200);
    EXPECT_EQ(refreshed.header("Content-Length"), "2");
    EXPECT_EQ(refreshed.header("ETag"), "\"v2\"");
    EXPECT_EQ(refreshed.header("Cache-Control"), "max-age=60");
    EXPECT_EQ(refreshed.header("X-Kept"), "yes");
    EXPECT_EQ(refreshed.text(), "ok");
    // The next check must use the new tag, v2. The comparison covers the whole list, so no other
    // conditional header may be added.
    EXPECT_EQ(net::revalidationHeaders(refreshed), (Parameters{{"If-None-Match", "\"v2\""}}));
}

} // namespace
