/*
 * Checks how failures and replies of the service reach a caller, first by handing errors and reply
 * texts straight to LMHttpClient's two handlers, then by sending LMAppHttpRequest calls to a
 * loopback service. In the second group most requests get two blocks that fill one Outcome, and
 * the test waits for either to run before it reads the result. Both groups work on process-wide
 * state, ServerInfo and the Reachability override, which outlives a single request.
 */
#include "service/LMAppHttpRequest.h"
#include "service/LMHttpClient.h"
#include "tests/testkit/StoreReceipt.h"

#include "ServiceLoopback.h"
#include "platform/ui/UIImage.h"

#include <nlohmann/json.hpp>

namespace {

using lumora::Error;
using nlohmann::json;

TEST(LMHttpClientTest, FailedRequestsReachTheCallerAsTextsForTheUser)
{
    // The network state outranks the error: the last row carries the same timeout as the first,
    // yet gives the offline text because its network is NotReachable. A reply that could not be
    // parsed reads the same as a host that could not be reached.
    struct Case {
        lumora::NetworkStatus network;
        Error error;
        const char* text;
    } cases[] = {
        {lumora::NetworkStatus::ReachableViaWiFi, {lumora::kURLErrorDomain, lumora::URLErrorTimedOut, {}},
         "网络连接超时, 请重试!"},
        {lumora::NetworkStatus::ReachableViaWWAN, {lumora::kURLErrorDomain, lumora::URLErrorCannotConnectToHost, {}},
         "网络连接异常，请重试!"},
        {lumora::NetworkStatus::ReachableViaWiFi, {lumora::kResponseSerializationErrorDomain, 3840, {}},
         "网络连接异常，请重试!"},
        {lumora::NetworkStatus::NotReachable, {lumora::kURLErrorDomain, lumora::URLErrorTimedOut, {}},
         "网络不可用，请检查！"},
    };
    for (const auto& c : cases) {
        lumora::Reachability::setOverride(c.network);
        // Empty in each round, so a handler that never calls the block fails the assertion below.
        std::optional<Error> got;
        LMHttpClient::handleServerResponseError(c.error, [&](const Error& e) { got = e; });
        ASSERT_TRUE(got) << c.text;
        // Domain and code are the same for each row, so only the description tells the causes
        // apart.
        EXPECT_EQ(got->domain, "lumora.halvane");
        EXPECT_EQ(got->code, 9001);
        EXPECT_EQ(got->description(), c.text);
    }
    // The override is static: left alone, the last row's NotReachable would reach the tests that
    // follow.
    lumora::Reachability::setOverride(std::nullopt);
}

TEST(LMHttpClientTest, ASuccessRenewsTheSessionEvenWithoutASuccessBlock)
{
    // With both blocks null, the handler must check for a block before calling it. The numeric
    // servertime 5 is kept as the text "5".
    LMHttpClient::handleServerResponseSuccess({}, R"({"status":1,"sid":"s","servertime":5})", nullptr, nullptr);
    EXPECT_EQ(ServerInfo::sharedInstance().sessionid, "s");
    EXPECT_EQ(ServerInfo::sharedInstance().servertime, "5");
    ServerInfo::sharedInstance().clear();

    std::optional<Error> refused;
    // A status of 3 is a refusal although the reply arrived: it becomes the error's code, and
    // errorcode its description.
    LMHttpClient::handleServerResponseSuccess(
        {}, R"({"status":3,"errorcode":"x"})", [](const json&) { FAIL(); }, [&](const Error& e) { refused = e; });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, 3);
    EXPECT_EQ(refused->description(), "x");
}

class LMAppHttpRequestTest : public ServiceLoopbackTest {
protected:
    // Either block sets done, so a wait ends on failure as well as on success; error then tells
    // which of them ran.
    struct Outcome {
        bool done = false;
        json value;
        std::optional<Error> error;
    };
    // The block keeps a reference, so the Outcome must outlive the request. Assigning the whole
    // struct also clears an earlier error.
    LMAppHttpRequest::Success succeed(Outcome& outcome)
    {
        return [&outcome](const json& value) { outcome = {true, value, std::nullopt}; };
    }
    LMAppHttpRequest::Failure fail(Outcome& outcome)
    {
        return [&outcome](const Error& error) { outcome = {true, nullptr, error}; };
    }
    // ASSERT_TRUE returns from this helper alone, so each test still checks the outcome itself.
    void wait(const Outcome& outcome) { ASSERT_TRUE(waitFor([&] { return outcome.done; })); }
};

TEST_F(LMAppHttpRequestTest, TheLoginGivesTheReplyObjectAndSetsTheConnectedUser)
{
    Outcome login;
    LMAppHttpRequest::LMLoginRequestWithUserName(this, std::string("lumora_demo"), std::string("demo1234"), true,
                                                 std::nullopt, succeed(login), fail(login));
    wait(login);
    ASSERT_FALSE(login.error) << login.error->description();
    EXPECT_EQ(login.value["data"]["nickName"], "晚风听歌");
    // The success block only fills the Outcome, so the request itself must have set the shared
    // user by the time the wait ends.
    EXPECT_EQ(ServerInfo::sharedInstance().connectedUserId, "10001");

    Outcome refused;
    LMAppHttpRequest::LMLoginRequestWithUserName(this, std::string("lumora_demo"), std::string("x"), false,
                                                 std::nullopt, succeed(refused), fail(refused));
    wait(refused);
    ASSERT_TRUE(refused.error);
    // A wrong password keeps its own code, apart from the 9001 of network failures.
    EXPECT_EQ(refused.error->code, 2);
}

TEST_F(LMAppHttpRequestTest, TheFollowListSendsItsOrderAndLiveFlag)
{
    // An empty list is enough, since what matters here is the request that was sent.
    service.setReply("MobileService.UserService.getFollowList", json::parse(R"({"status":1,"data":[]})"));
    Outcome list;
    LMAppHttpRequest::getUserFollowListWithPageNo(this, 1, 20, 0, std::nullopt, true, succeed(list), fail(list));
    wait(list);
    ASSERT_FALSE(list.error) << list.error->description();
    // The arguments travel together in one form field, so their names are searched for in its
    // text; their values are not compared.
    std::string args = service.requests().back().fields.at("args");
    EXPECT_NE(args.find("orderType"), std::string::npos);
    EXPECT_NE(args.find("isLiving"), std::string::npos);
}

TEST_F(LMAppHttpRequestTest, AnAppStoreOrderIsFetchedAndConfirmedOnThePaymentHost)
{
    Outcome order;
    LMAppHttpRequest::applyOrderFromServerWithUserId(this, std::string("10001"), std::string("h20140001"), true,
                                                     succeed(order), fail(order));
    // There is no wait before this check: a block must have run before the call returned.
    ASSERT_TRUE(order.done); // synchronous
    ASSERT_FALSE(order.error) << order.error->description();
    ASSERT_EQ(order.value["status"], "0");

    Outcome confirmed;
    // Confirming needs the order number from the reply above, so the two requests cannot be
    // swapped.
    LMAppHttpRequest::confirmOrderWithUserId(this, std::string("10001"), std::string("h20140001"),
                                             order.value["order"].get<std::string>(), lumora::testkit::storeReceipt("1000000001"),
                                             false, succeed(confirmed), fail(confirmed));
    wait(confirmed);
    ASSERT_FALSE(confirmed.error) << confirmed.error->description();
    EXPECT_EQ(confirmed.value["status"], "0");
    EXPECT_EQ(service.requests().back().path, "/pay/confirm.php");
    EXPECT_EQ(service.requests().back().method, "POST");
}

TEST_F(LMAppHttpRequestTest, TheVerificationPictureAndAnOfflineFailure)
{
    bool done = false;
    std::shared_ptr<lumora::UIImage> image;
    // Both blocks set done but only success sets the image, so a failure ends the wait and shows
    // as a null image.
    LMAppHttpRequest::getVerificationCode(
        this, std::string("reset"), 90, 45, false,
        [&](std::shared_ptr<lumora::UIImage> decoded) {
            image = std::move(decoded);
            done = true;
        },
        [&](const Error&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(image);

    // The stopped service can give no reply, and the override makes the failure read as offline.
    service.stop();
    lumora::Reachability::setOverride(lumora::NetworkStatus::NotReachable);
    Outcome offline;
    LMAppHttpRequest::getIndexInfoOnSuccess(this, succeed(offline), fail(offline));
    wait(offline);
    ASSERT_TRUE(offline.error);
    EXPECT_EQ(offline.error->code, 9001);
    EXPECT_EQ(offline.error->description(), "网络不可用，请检查！");
}

} // namespace
