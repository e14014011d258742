/*
 * Makes the calls of HttpResponseParseMethod against a loopback service and checks what reaches
 * the delegate: method, status, text and payload. The main test walks a table: for a row it sets
 * the reply, makes the call, waits until the recording delegate has counted a report and compares
 * it with the row. The other tests cover a reply that is not JSON, calls without network, and
 * cancelling one delegate's calls while another's go on. Rows share one service and the UserInfo
 * singleton, so earlier replies are cleared before a row runs and the user after each test.
 */
#include "platform/net/ErrorTexts.h"
#include "service/HttpResponseParseMethod.h"

#include "ServiceLoopback.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Records the one report a call makes, whatever its method.
struct RecordingParseDelegate : HttpResponseParseResultDelegate {
    // The tests wait on this count, and it also shows a second or an unwanted report.
    int reports = 0;
    std::string method;
    int32_t status = -1;
    std::string desc;
    json dic;
    // No row expects -99, so a number that was not delivered cannot pass for a reported 0 or -1.
    int32_t num = -99, sync = -99;

    // The callbacks below all end here. Without a payload dic becomes JSON null, which differs
    // from the empty object that several calls hand over on failure, so a check against
    // json::object() proves that a payload was passed.
    void record(const char* name, int32_t s, const std::string& d, json payload = nullptr)
    {
        ++reports;
        method = name;
        status = s;
        desc = d;
        dic = std::move(payload);
    }
    // This callback brings no status, so -1 is recorded in its place.
    void NetworkUnconnect(const std::string& text) override { record("NetworkUnconnect", -1, text); }
    void GetUserInfoFinish(int32_t s, const std::string& d) override { record("GetUserInfo", s, d); }
    void GetStarFinish(int32_t s, const std::string& d, int32_t* n, int32_t* y) override
    {
        // The two numbers come by pointer and are copied during the callback, so the delegate does
        // not depend on how long they live. Both pointers must be set.
        record("GetStar", s, d);
        num = *n;
        sync = *y;
    }
    void GetAssignVistorFinish(int32_t s, const std::string& d, const json& p) override { record("Vistor", s, d, p); }
    void GetLiveFinish(int32_t s, const std::string& d, const json& p) override { record("Live", s, d, p); }
    void GetRoomAudienceNumberFinish(int32_t s, const std::string& d, int32_t* n) override
    {
        record("Audience", s, d);
        num = *n;
    }
    void BanChatFinish(int32_t s, const std::string& d) override { record("BanChat", s, d); }
    void KickoutRoomFinish(int32_t s, const std::string& d) override { record("Kickout", s, d); }
    void SendGiftFinish(int32_t s, const std::string& d) override { record("SendGift", s, d); }
    void SendPrivateFinish(int32_t s, const std::string& d, const json& p) override { record("Private", s, d, p); }
    void QueryQivPlayStatusFinish(int32_t s, const std::string& d, const json& p) override { record("Qiv", s, d, p); }
    void SendFreeVoteFinish(int32_t s, const std::string& d) override { record("FreeVote", s, d); }
    void GetFreeVotesFinish(int32_t s, const std::string& d, int32_t n) override
    {
        // Here the number comes by value, where the star and audience callbacks pass pointers.
        record("FreeVotes", s, d);
        num = n;
    }
};

using ParseCall = std::function<void(const std::shared_ptr<RecordingParseDelegate>&)>;

// One row of the table: what the service answers, the call to make and the report it must lead to.
struct Case {
    const char* name;
    const char* mtd;    // the method whose reply the case sets (none: the fixture answers)
    const char* reply;
    // The row gets its delegate only when it runs, so each row records into a fresh one.
    ParseCall call;
    const char* method;
    int32_t status;
    const char* desc;
    // Rows with nothing more to verify stop after desc; the function is then empty and the loop
    // skips it.
    std::function<void(const RecordingParseDelegate&)> check = {};
};

// Being at namespace scope, this can be used by the table's lambdas without a capture.
const std::string room = "60001";

// Runs table rows one at a time on the service set up by the base fixture.
class HttpResponseParseMethodLoopbackTest : public ServiceLoopbackTest {
protected:
    void TearDown() override
    {
        ServiceLoopbackTest::TearDown();
        // The user info row logs the shared user in; clearing it keeps that login from reaching a
        // later test.
        UserInfo::sharedInstance().clear();
    }
    // Runs a row up to its first report. A row that times out is only noted, since a fatal
    // assertion cannot be used in a function that returns a value; the delegate then comes back
    // with its starting values and the caller's comparisons fail too.
    std::shared_ptr<RecordingParseDelegate> report(const Case& c)
    {
        // A row without mtd relies on the fixture's own answer. The "visitor" row, for one,
        // follows a row that overrides a reply, and that override must not outlast its row.
        service.clearOverrides();
        if (c.mtd)
            service.setReply(c.mtd, json::parse(c.reply));
        auto delegate = std::make_shared<RecordingParseDelegate>();
        c.call(delegate);
        EXPECT_TRUE(waitFor([&] { return delegate->reports > 0; })) << c.name;
        return delegate;
    }
};

// A service status of 1 is reported as 0 when the data is usable, and a status of 5 as 4 with the
// service's text or a general one. Unusable data is not treated alike by the calls: the room and
// the free votes report 3 with a format error text, while the viewers and the show room report 1
// with no text.
TEST_F(HttpResponseParseMethodLoopbackTest, EachCallReportsItsStatusTextAndPayload)
{
    const Case cases[] = {
        {"room", nullptr, nullptr, [](auto d) { HttpResponseParseMethod::GetLiveInfo(room, d); }, "Live", 0, "",
         [](const RecordingParseDelegate& d) {
             // The stand-in's chat server listens on a free port.
             EXPECT_TRUE(d.dic["port"].is_number_integer() && d.dic["port"] > 0 && d.dic["port"] < 65536);
             EXPECT_EQ(d.dic["key"], "enter-60001");
             // Only the end of the URL is compared; what stands before the path is left open.
             EXPECT_TRUE(d.dic["playerUrl"].get<std::string>().ends_with("live/60001.flv"));
         }},
        {"room without data", "MobileService.RoomService.Live", R"({"status":1,"data":[]})",
         [](auto d) { HttpResponseParseMethod::GetLiveInfo(room, d); }, "Live", 3, "服务器数据格式错误",
         [](const RecordingParseDelegate& d) { EXPECT_EQ(d.dic, json::object()); }},
        {"visitor", nullptr, nullptr, [](auto d) { HttpResponseParseMethod::GetAssignVistorInfo(room, d); }, "Vistor",
         0, "", [](const RecordingParseDelegate& d) { EXPECT_EQ(d.dic["enter"], "visitor-enter-900001"); }},
        {"user info", nullptr, nullptr,
         [](auto d) { HttpResponseParseMethod::GetUserInfo(std::string("10001"), d); }, "GetUserInfo", 0, "",
         [](const RecordingParseDelegate&) {
             // The callback for user info carries no payload. Its result lands in the singleton,
             // so the check looks there and ignores the delegate.
             EXPECT_TRUE(UserInfo::sharedInstance().isLogin);
             EXPECT_EQ(UserInfo::sharedInstance().nickName, "晚风听歌");
         }},
        {"stars", "MobileService.GiftService.syncStarGet", R"({"status":1,"data":{"dayStarGet":"3"}})",
         [](auto d) { HttpResponseParseMethod::GetStar(room, d); }, "GetStar", 0, "",
         [](const RecordingParseDelegate& d) {
             EXPECT_EQ(d.num, 3);
             // The reply gives only dayStarGet, as the text "3". The second number is absent and
             // is reported as -1, not 0.
             EXPECT_EQ(d.sync, -1);
         }},
        {"ban refused by data", "MobileService.RoomManageService.banChat", R"({"status":1,"data":false})",
         [](auto d) { HttpResponseParseMethod::BanChat("s", "t", room, "n", d); }, "BanChat", 1, ""},
        {"kick", "MobileService.RoomManageService.kickOut", R"({"status":1,"data":true})",
         [](auto d) { HttpResponseParseMethod::KickoutRoom("s", "t", room, "n", d); }, "Kickout", 0, ""},
        {"gift", "MobileService.GiftService.sendGift",
         R"({"cases":[{"args":{"giftId":"12","isCustom":"0"},"reply":{"status":1}}]})",
         [](auto d) { HttpResponseParseMethod::SendGift("20001", 12, 1, room, d); }, "SendGift", 0, ""},
        {"viewers", "MobileService.RoomService.getViewerList", R"({"status":1,"data":{"count":"41"}})",
         [](auto d) { HttpResponseParseMethod::GetRoomAudienceNumber(room, "20001", d); }, "Audience", 0, "",
         [](const RecordingParseDelegate& d) { EXPECT_EQ(d.num, 41); }},
        {"viewers without data", "MobileService.RoomService.getViewerList", R"({"status":1})",
         [](auto d) { HttpResponseParseMethod::GetRoomAudienceNumber(room, "20001", d); }, "Audience", 1, "",
         [](const RecordingParseDelegate& d) { EXPECT_EQ(d.num, 0); }},
        {"private message", "MobileService.ChatService.privateChat", R"({"status":1})",
         [](auto d) { HttpResponseParseMethod::SendPrivateMsg("7", "你好", room, std::nullopt, 3, d); }, "Private",
         0, "",
         [](const RecordingParseDelegate& d) {
             // The reply holds no data: this payload is built from the call's own arguments. The
             // level 3 turns into the text "3", and the argument given as nullopt adds no key.
             EXPECT_EQ(d.dic, json({{"toUserId", "7"}, {"roomId", room}, {"message", "你好"}, {"richlevel", "3"}}));
         }},
        {"show room", "MobileService.InterviewService.getLatest", R"({"status":1,"data":{"playing":1}})",
         [](auto d) { HttpResponseParseMethod::QueryQivPlayStatus("u", "1017921", d); }, "Qiv", 0, "",
         [](const RecordingParseDelegate& d) {
             // The reply's data is kept whole under its own key, and the user and room of the call
             // are added beside it.
             EXPECT_EQ(d.dic, json({{"data", {{"playing", 1}}}, {"userId", "u"}, {"roomId", "1017921"}}));
         }},
        {"show room without data", "MobileService.InterviewService.getLatest", R"({"status":1,"data":[]})",
         [](auto d) { HttpResponseParseMethod::QueryQivPlayStatus("u", "1017921", d); }, "Qiv", 1, "",
         [](const RecordingParseDelegate& d) { EXPECT_EQ(d.dic, json::object()); }},
        {"free vote", "MobileService.StarDream2014Service.sendFreeVotes", R"({"status":1})",
         [](auto d) { HttpResponseParseMethod::SendFreeVote("20001", d); }, "FreeVote", 0, ""},
        {"votes left", "MobileService.StarDream2014Service.syncFreeVotes", R"({"status":1,"data":"7"})",
         [](auto d) { HttpResponseParseMethod::GetFreeVotesInfoWithDelegate(d); }, "FreeVotes", 0, "",
         [](const RecordingParseDelegate& d) { EXPECT_EQ(d.num, 7); }},
        {"votes left as object", "MobileService.StarDream2014Service.syncFreeVotes", R"({"status":1,"data":{}})",
         [](auto d) { HttpResponseParseMethod::GetFreeVotesInfoWithDelegate(d); }, "FreeVotes", 3,
         "服务器数据格式错误", [](const RecordingParseDelegate& d) { EXPECT_EQ(d.num, 0); }},
        {"refusal", "MobileService.GiftService.sendGift", R"({"status":5,"errorcode":"余额不足"})",
         [](auto d) { HttpResponseParseMethod::SendGift("20001", 12, 1, room, d); }, "SendGift", 4, "余额不足"},
        {"refusal without text", "MobileService.GiftService.sendGift", R"({"status":5})",
         [](auto d) { HttpResponseParseMethod::SendGift("20001", 12, 1, room, d); }, "SendGift", 4, "网络异常"},
    };
    // A failed comparison does not stop the loop, so one run shows all failing rows. The checks
    // inside c.check print no row name of their own.
    for (const auto& c : cases) {
        auto delegate = report(c);
        EXPECT_EQ(delegate->method, c.method) << c.name;
        EXPECT_EQ(delegate->status, c.status) << c.name;
        EXPECT_EQ(delegate->desc, c.desc) << c.name;
        if (c.check)
            c.check(*delegate);
    }
}

// HTTP 200 with an HTML body counts as a failure: the status is 4, as for a refusal, but the text
// is the transport's. The payload is an empty object, not null.
TEST_F(HttpResponseParseMethodLoopbackTest, AReplyThatIsNoEnvelopeReportsTheTransportsText)
{
    service.setRawReply("/MServices.php", {200, "<html>busy</html>", "text/html"});
    auto delegate = std::make_shared<RecordingParseDelegate>();
    HttpResponseParseMethod::GetLiveInfo(room, delegate);
    ASSERT_TRUE(waitFor([&] { return delegate->reports > 0; }));
    EXPECT_EQ(delegate->status, 4);
    EXPECT_EQ(delegate->desc, lumora::unreadableReplyText());
    EXPECT_EQ(delegate->dic, json::object());
}

TEST_F(HttpResponseParseMethodLoopbackTest, WithoutNetworkOnlyTheTestedCallsSayIt)
{
    lumora::Reachability::setOverride(lumora::NetworkStatus::NotReachable);
    auto delegate = std::make_shared<RecordingParseDelegate>();
    HttpResponseParseMethod::GetLiveInfo(room, delegate);
    // Checked without waiting: the report about the network has to arrive before GetLiveInfo
    // returns.
    EXPECT_EQ(delegate->reports, 1);
    EXPECT_EQ(delegate->method, "NetworkUnconnect");
    EXPECT_EQ(delegate->desc, "网络不可用，请检查！");
    // With no delegate there is nobody to tell, and the call must simply return. The request count
    // of 1 at the end belongs to the gift, so neither this call nor GetLiveInfo sent anything.
    HttpResponseParseMethod::GetUserInfo(std::string("10001"), nullptr);

    // The gift has no network test of its own: it is sent and reports through its own method.
    HttpResponseParseMethod::SendGift("20001", 12, 1, room, delegate);
    // The same delegate is used again, so the gift's report is the second one.
    ASSERT_TRUE(waitFor([&] { return delegate->reports == 2; }));
    EXPECT_EQ(delegate->method, "SendGift");
    EXPECT_EQ(service.requests().size(), 1u);
}

// A screen whose delegate side is not its first base: it cancels with its own `this`.
struct Screen {
    // The virtual destructor and the member give this base a size, so the delegate part of
    // RoomScreen lies at another address than the screen itself.
    virtual ~Screen() = default;
    int tag = 0;
};
struct RoomScreen : Screen, RecordingParseDelegate {
    // The calls were made with the delegate part, while `this` points to the whole screen.
    // Cancelling has to find them although the two addresses can differ.
    void leave() { HttpResponseParseMethod::cancelAllRequestWithMethod(this, "POST"); }
};

TEST_F(HttpResponseParseMethodLoopbackTest, ARoomCancelsItsOwnCallsAndNoOtherScreens)
{
    // The 200 ms delay keeps both requests open until leave() has run. With an immediate answer
    // the gift could report before it is cancelled.
    service.setRawReply("/MServices.php", {200, R"({"status":1})", "application/json", std::chrono::milliseconds(200)});
    auto leaving = std::make_shared<RoomScreen>();
    auto staying = std::make_shared<RecordingParseDelegate>();
    HttpResponseParseMethod::SendGift("20001", 12, 1, room, leaving);
    HttpResponseParseMethod::SendFreeVote("20001", staying);
    leaving->leave();
    // The other screen's report proves that its call survived. By then the same delay has also run
    // out for the gift, so the zero below is not just a check made too early.
    ASSERT_TRUE(waitFor([&] { return staying->reports > 0; }));
    settle();
    EXPECT_EQ(leaving->reports, 0);
    // The withdrawn request no longer holds its delegate.
    EXPECT_EQ(leaving.use_count(), 1);
}

} // namespace
