#include "platform/net/ErrorTexts.h"
#include "service/AppHttpRequest.h"

#include "ServiceLoopback.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIImage.h"
#include "service/HttpRequestMethod.h"

#include <nlohmann/json.hpp>

namespace {

using lumora::Error;
using nlohmann::json;

// `done` is kept apart from the two optionals, so that an answer carrying neither text nor error
// would still count as an answer.
struct Outcome {
    bool done = false;
    std::optional<std::string> text;
    std::optional<Error> error;
};

class AppHttpRequestTest : public ServiceLoopbackTest {
protected:
    // Sends a POST and returns once its completion has run, so callers can read the outcome, the
    // session and the last recorded request straight away.
    Outcome post(std::string_view tag, const lumora::Parameters& para)
    {
        Outcome outcome;
        AppHttpRequest::httpPostRequestWithBlock(this, tag, para, record(outcome));
        EXPECT_TRUE(waitFor([&] { return outcome.done; }));
        return outcome;
    }
    // The completion holds the outcome by reference, so the outcome has to outlive the request;
    // tests that call this directly keep it in a local and wait on it.
    static AppHttpRequest::Completion record(Outcome& outcome)
    {
        return [&outcome](const std::optional<std::string>& text, const std::optional<Error>& error) {
            outcome = {true, text, error};
        };
    }
    static lumora::Parameters demoLogin(const char* password = "demo1234")
    {
        return HttpRequestMethod::packageLogin(std::string("lumora_demo"), std::string(password), false, std::nullopt);
    }
};

TEST_F(AppHttpRequestTest, ASignedLoginOpensTheSessionAndSetsTheConnectedUser)
{
    Outcome login = post("loginWithUserInfo", demoLogin());
    // The streamed message is evaluated only when the assertion fails, so the error is
    // dereferenced only when there is one.
    ASSERT_FALSE(login.error) << login.error->description();
    EXPECT_EQ(json::parse(*login.text)["data"]["userId"], "10001");
    ServerInfo& session = ServerInfo::sharedInstance();
    // Both must be present before the session id is dereferenced below.
    ASSERT_TRUE(session.sessionid && session.servertime);
    EXPECT_EQ(session.connectedUserId, "10001");

    // The next call carries the session back; the service keeps it, and no tag touches the user.
    std::string sid = *session.sessionid;
    Outcome info = post("MServices.php", HttpRequestMethod::packageGetUserInfo(std::string("10001")));
    ASSERT_FALSE(info.error) << info.error->description();
    EXPECT_EQ(service.requests().back().fields.at("sid"), sid);
    EXPECT_EQ(session.sessionid, sid);
    EXPECT_EQ(session.connectedUserId, "10001");
}

TEST_F(AppHttpRequestTest, AStaleSessionIsNotRenewedByAReplyWithoutSid)
{
    // A session set by hand, without a login. The call succeeds, but its reply brings no new
    // session, so both values must stay exactly as written here.
    ServerInfo& session = ServerInfo::sharedInstance();
    session.sessionid = "stale";
    session.servertime = "1";
    Outcome info = post({}, HttpRequestMethod::packageGetUserInfo(std::string("10001")));
    ASSERT_FALSE(info.error) << info.error->description();
    EXPECT_EQ(session.sessionid, "stale");
    EXPECT_EQ(session.servertime, "1");
}

TEST_F(AppHttpRequestTest, TheServiceRefusalBecomesAnErrorAndChangesNothing)
{
    Outcome login = post("loginWithUserInfo", demoLogin("wrong"));
    // A refused POST hands over the error alone, without the reply's text.
    EXPECT_FALSE(login.text);
    ASSERT_TRUE(login.error);
    EXPECT_EQ(login.error->domain, "lumora.halvane");
    EXPECT_EQ(login.error->code, 2);
    EXPECT_EQ(login.error->description(), "用户名或密码错误");
    EXPECT_FALSE(ServerInfo::sharedInstance().sessionid);
    EXPECT_FALSE(ServerInfo::sharedInstance().connectedUserId);
}

TEST_F(AppHttpRequestTest, RepliesThatAreNoEnvelopeAndNetworkErrorsReachTheCaller)
{
    // The html is no JSON at all, the list is valid JSON but no object, and the 500 carries a body
    // that would read as success, so there the HTTP status must decide.
    struct Case {
        const char* name;
        lumora::RawReply reply;
        const char* domain;
        long code;
    } cases[] = {
        {"html page", {200, "<html>busy</html>", "text/html"}, "lumora.halvane", 0},
        {"list", {200, "[1]"}, "lumora.halvane", 0},
        {"server error", {500, "{\"status\":1}"}, lumora::kURLErrorDomain, lumora::URLErrorBadServerResponse},
    };
    for (const auto& c : cases) {
        service.setRawReply("/MServices.php", c.reply);
        for (bool get : {false, true}) {
            Outcome outcome;
            auto para = HttpRequestMethod::packageLogout();
            if (get)
                AppHttpRequest::httpGetRequestWithBlock(this, {}, para, record(outcome));
            else
                AppHttpRequest::httpPostRequestWithBlock(this, {}, para, record(outcome));
            ASSERT_TRUE(waitFor([&] { return outcome.done; })) << c.name;
            ASSERT_TRUE(outcome.error) << c.name;
            EXPECT_EQ(outcome.error->domain, c.domain) << c.name;
            EXPECT_EQ(outcome.error->code, c.code) << c.name;
            // Code 0 marks the replies that could not be read, which share one text; the wording
            // of the server error is left open.
            if (c.code == 0) {
                EXPECT_EQ(outcome.error->description(), lumora::unreadableReplyText()) << c.name;
            }
            // The GET twin hands an empty text with its failures, the POST none.
            EXPECT_EQ(outcome.text, get ? std::optional<std::string>("") : std::nullopt) << c.name;
        }
    }
    // With the service stopped no reply comes at all, so the error must come from the network
    // layer and not from reading an envelope.
    service.stop();
    Outcome refused = post({}, HttpRequestMethod::packageLogout());
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain, lumora::kURLErrorDomain);
}

TEST_F(AppHttpRequestTest, WithoutACompletionTheRequestIsSentButItsReplyChangesNothing)
{
    // The same login opens a session in the first test, so an unchanged ServerInfo here is down to
    // the missing completion.
    AppHttpRequest::httpPostRequestWithBlock(this, "loginWithUserInfo", demoLogin(), nullptr);
    ASSERT_TRUE(service.waitForRequests(1, std::chrono::seconds(10)));
    // The wait above proves only that the request arrived. The reply needs time to come back, or
    // the checks below would pass before it could change anything.
    settle();
    EXPECT_FALSE(ServerInfo::sharedInstance().sessionid);
    EXPECT_FALSE(ServerInfo::sharedInstance().connectedUserId);
}

TEST_F(AppHttpRequestTest, CancellingWithdrawsOnlyTheOwnersRequests)
{
    // The 200 ms delay keeps both requests unanswered until the cancel below has been made.
    service.setRawReply("/MServices.php", {200, R"({"status":1})", "application/json", std::chrono::milliseconds(200)});
    // Only the addresses matter: they serve as two distinct owners. Method and path are the same
    // for both requests, so the owner is all that tells them apart.
    int screen = 0, otherScreen = 0;
    Outcome mine, theirs;
    AppHttpRequest::httpPostRequestWithBlock(&screen, {}, HttpRequestMethod::packageLogout(), record(mine));
    AppHttpRequest::httpPostRequestWithBlock(&otherScreen, {}, HttpRequestMethod::packageLogout(), record(theirs));
    AppHttpRequest::cancelAppHttpRequestWithMethod(&screen, "POST", "MServices.php");
    ASSERT_TRUE(waitFor([&] { return theirs.done; }));
    // The other owner's reply has come by now; this gives a request that was wrongly left running
    // its chance to show up in `mine`.
    settle();
    EXPECT_FALSE(mine.done);
    EXPECT_FALSE(theirs.error);
}

TEST_F(AppHttpRequestTest, TheVerificationPictureIsDecodedOrRefused)
{
    struct {
        bool done = false;
        std::shared_ptr<lumora::UIImage> image;
        std::optional<Error> error;
    } outcome;
    // Hides the fixture's record(), whose completion takes text where this one takes a picture.
    auto record = [&](std::shared_ptr<lumora::UIImage> image, const std::optional<Error>& error) {
        outcome = {true, std::move(image), error};
    };
    auto query = HttpRequestMethod::packageGetVerificationCode(std::string("register"), 90, 45);
    AppHttpRequest::httpGetImageRequestWithBlock(this, {}, query, record);
    ASSERT_TRUE(waitFor([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.image);
    EXPECT_GT(outcome.image->pixelWidth(), 0);
    EXPECT_EQ(service.requests().back().fields.at("w"), "90");

    // The content type still promises a PNG, so it is the decoding of the body that must refuse
    // it.
    service.setRawReply("/image.php", {200, "not a picture", "image/png"});
    // Without this the next wait would end at once on the first picture's outcome.
    outcome.done = false;
    AppHttpRequest::httpGetImageRequestWithBlock(this, {}, query, record);
    ASSERT_TRUE(waitFor([&] { return outcome.done; }));
    EXPECT_FALSE(outcome.image);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 0);
    EXPECT_EQ(outcome.error->description(), lumora::unreadableReplyText());
}

TEST_F(AppHttpRequestTest, TheSynchronousGetGivesTheBodyOrTheError)
{
    std::optional<std::vector<uint8_t>> body;
    std::optional<Error> error;
    // The callback has run by the time the call returns, so the results are checked without
    // serving the loop.
    AppHttpRequest::httpSyncGetRequest(service.webRoot() + "image.php", [&](const auto& data, const auto& e) {
        body = data;
        error = e;
    });
    EXPECT_FALSE(error);
    ASSERT_TRUE(body);
    // A PNG file starts with one non-letter byte followed by the letters "PNG", hence the range
    // from 1 to 4.
    EXPECT_EQ(std::string(body->begin() + 1, body->begin() + 4), "PNG");

    service.stop();
    AppHttpRequest::httpSyncGetRequest(service.webRoot() + "image.php", [&](const auto& data, const auto& e) {
        body = data;
        error = e;
    });
    EXPECT_FALSE(body);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, lumora::kURLErrorDomain);
}

TEST_F(AppHttpRequestTest, AnotherWebRootSucceedsOnlyWithATrueStatusAndFailsWithTheBody)
{
    // With both flags false neither callback may run: the reply was readable but had no true
    // status. A body that is not JSON, or an HTTP error, goes to the failure callback with its
    // text unchanged.
    struct Case {
        lumora::RawReply reply;
        bool succeeds, fails;
        std::optional<std::string> failedText;
    } cases[] = {
        {{200, R"({"status":"1","msg":"ok"})"}, true, false, std::nullopt},
        {{200, R"({"status":true})", "text/plain"}, true, false, std::nullopt},
        {{200, R"({"status":0})"}, false, false, std::nullopt},
        {{200, R"([{"status":1}])"}, false, false, std::nullopt},
        {{200, "<html>oops</html>", "text/html"}, false, true, "<html>oops</html>"},
        {{404, "gone", "text/plain"}, false, true, "gone"},
        // Nested too deep to be handled safely: as if it had no true status.
        {{200, R"({"status":1,"x":)" + std::string(300, '[') + std::string(300, ']') + "}"}, false, false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        service.setRawReply("/survey/save.php", c.reply);
        bool succeeded = false, failed = false;
        std::optional<std::string> failedText;
        AppHttpRequest::getRequestBaseUrl(
            this, service.webRoot() + "survey/", "save.php", {{"score", "5"}},
            [&](const json& object) { succeeded = object.is_object(); },
            [&](const std::optional<std::string>& text, const Error&) {
                failed = true;
                failedText = text;
            });
        // Waits for the request and not for a callback, since the silent cases never call one.
        ASSERT_TRUE(service.waitForRequests(1, std::chrono::seconds(10)));
        // A case with a callback waits for it; a silent one can only give a wrong callback time to
        // arrive.
        if (c.succeeds || c.fails)
            waitFor([&] { return succeeded || failed; });
        else
            settle();
        EXPECT_EQ(succeeded, c.succeeds) << c.reply.body;
        EXPECT_EQ(failed, c.fails) << c.reply.body;
        EXPECT_EQ(failedText, c.failedText) << c.reply.body;
        EXPECT_EQ(service.requests().back().fields.at("score"), "5");
        // Brings the count back to zero, so that the next round's wait for one request cannot be
        // met by this round's.
        service.clearRequests();
    }
}

TEST_F(AppHttpRequestTest, TheVersionCheckHandsOverTheJsonAndLogsIt)
{
    // Has to exist before the request is made, so that the line logged on success falls within the
    // capture.
    lumora::LogCapture log;
    service.setRawReply("/update.json", {200, R"({"version":"2.0"})"});
    json got;
    bool done = false;
    AppHttpRequest::httpCheckVersionUpdate(this, service.webRoot() + "update.json",
                                           [&](const json& value, const std::optional<Error>& error) {
                                               got = value;
                                               // An error leaves this false, so a failed check
                                               // shows up as a wait that runs out.
                                               done = !error;
                                           });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(got["version"], "2.0");
    EXPECT_TRUE(log.contains("Success :"));
}

} // namespace
