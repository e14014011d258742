// MServices.php: the signature check, fixture replies, their session stamps and test overrides.
#include "tests/tools/standin/StandinTestClient.h"

#include "platform/foundation/Clock.h"
#include "tools/standin/ServiceMethods.h"

namespace lumora::standin_test {
namespace {

// Sends requests to /MServices.php and checks which ones pass the key check, which fixture or
// override answers them, and when a reply gains servertime and sid. Tests use call() where only
// the reply matters, and build or alter the envelope's fields by hand, then send them with
// postJson or getJson, where the envelope itself is at stake. A session begins with an opener's
// reply, whose sid goes back in a Session on later calls until logout. An override set with
// setReply hides the method's fixture until clearOverrides.
const nlohmann::json kDemoLogin = {{"userName", "lumora_demo"}, {"password", "demo1234"}, {"isAutoLogin", "0"}, {"code", ""}};

TEST_F(StandinTest, LoginOpensASessionThatLaterRepliesCarryUntilLogout)
{
    auto login = call(kLogin, kDemoLogin);
    ASSERT_EQ(login["status"], 1);
    EXPECT_EQ(login["data"]["userId"], "10001");
    EXPECT_EQ(login["data"]["userLogo"], service.webRoot() + "img/avatar/10001.png");
    EXPECT_EQ(login["servertime"], static_cast<long long>(Clock::timeIntervalSince1970()));
    ASSERT_TRUE(login["sid"].is_string());
    // The session is built from the reply itself: its sid, the user's id and servertime, a JSON
    // number that has to become a decimal string here.
    Session session{login["sid"], "10001", std::to_string(login["servertime"].get<long long>())};

    auto info = call(kGetUserInfo, {{"userId", "10001"}}, session);
    EXPECT_EQ(info["sid"], session.sid);

    auto logout = call("MobileService.UserService.logout", nlohmann::json::object(), session);
    EXPECT_EQ(logout["status"], 1);
    EXPECT_FALSE(logout.contains("sid"));
    // The closed session is sent once more: the call still succeeds with status 1, so a dead sid
    // costs the reply its sid but is not an error.
    auto afterLogout = call("MobileService.UserService.getRecordStatus", nlohmann::json::object(), session);
    EXPECT_EQ(afterLogout["status"], 1);
    EXPECT_FALSE(afterLogout.contains("sid")) << "a closed session is not handed back";
}

TEST_F(StandinTest, EverySessionOpenerIssuesAFreshSession)
{
    auto first = call(kLogin, kDemoLogin);
    auto second = call(kLogin, kDemoLogin);
    auto visitor = call("MobileService.RoomService.assignVistorInfo", {{"roomId", "60001"}});
    EXPECT_NE(first["sid"], second["sid"]);
    EXPECT_EQ(visitor["data"]["id"], "900001");
    ASSERT_TRUE(visitor["sid"].is_string());
    EXPECT_NE(visitor["sid"], second["sid"]);
}

TEST_F(StandinTest, PlatformLoginNeedsTheSharedSignature)
{
    // openID and PartnerID stay fixed, so the two logins below differ in nothing but Sign.
    auto login = [&](const std::string& sign) {
        return call("MobileService.UserService.platformLogin",
                    {{"openID", "QQ-OPEN-1"}, {"PartnerID", "1"}, {"Sign", sign}, {"NewNickName", ""}});
    };
    // The signed text is PartnerID, then openID, then the shared constant, joined without
    // separators: "1" + "QQ-OPEN-1" + kLoginConstant.
    auto good = login(md5Hex(std::string("1") + "QQ-OPEN-1" + kLoginConstant));
    EXPECT_EQ(good["data"]["userId"], "10002");
    EXPECT_TRUE(good["sid"].is_string());
    // A well-formed digest made for QQ-OPEN-2 while the request still names QQ-OPEN-1, which shows
    // that the signature is bound to the account.
    auto forged = login(md5Hex(std::string("1") + "QQ-OPEN-2" + kLoginConstant));
    // Comparing the whole object also proves that a refused login carries no sid, servertime or
    // data.
    EXPECT_EQ(forged, nlohmann::json({{"status", StandinBadSign}, {"errorcode", "登录校验失败"}}));
}

TEST_F(StandinTest, RepliesWithoutASessionCarryOnlyTheServerTime)
{
    auto index = call("MobileService.IndexService.getIndexInfo", {{"isNew", "1"}}, {"never-issued", "1", "5"});
    EXPECT_EQ(index["status"], 1);
    EXPECT_TRUE(index.contains("servertime"));
    EXPECT_FALSE(index.contains("sid"));
}

TEST_F(StandinTest, KeyIsCheckedOverTheReceivedFields)
{
    struct Case {
        const char* what;
        std::function<void(httplib::Params&)> change;
        bool accepted;
    };
    // Params is a multimap, so emplace alone would leave the old value beside the new one; the
    // erase keeps one value per name.
    auto replace = [](httplib::Params& fields, const std::string& name, const std::string& value) {
        fields.erase(name);
        fields.emplace(name, value);
    };
    const Case cases[] = {
        {"as signed", [](httplib::Params&) {}, true},
        {"without imei, sid, uid and st",
         [&](httplib::Params& f) {
             for (const char* name : {"imei", "sid", "uid", "st"})
                 f.erase(name);
             // The key is recomputed because the erased fields no longer contribute to it: what
             // remains is mtd, the args and the pid "2".
             replace(f, "key", md5Hex(f.find("mtd")->second + f.find("args")->second + "2"));
         },
         true},
        {"missing key", [](httplib::Params& f) { f.erase("key"); }, false},
        {"upper-case key",
         [&](httplib::Params& f) {
             std::string key = f.find("key")->second;
             std::transform(key.begin(), key.end(), key.begin(), ::toupper);
             replace(f, "key", key);
         },
         false},
        {"args changed after signing", [&](httplib::Params& f) { replace(f, "args", percentEncode(R"({"isNew":"0"})")); }, false},
        {"key over the decoded JSON",
         [&](httplib::Params& f) {
             // The fields are joined in the right order, but with the plain JSON where the
             // envelope holds percent-encoded args, so the digest covers {"isNew":"1"} instead of
             // the text that is sent.
             replace(f, "key", md5Hex(f.find("mtd")->second + f.find("imei")->second + R"({"isNew":"1"})" + "2"));
         },
         false},
        {"pid left out", [](httplib::Params& f) { f.erase("pid"); }, false},
    };
    for (const auto& c : cases) {
        // Each case alters its own new envelope, so one case's change cannot leak into the next.
        auto fields = envelope("MobileService.IndexService.getIndexInfo", {{"isNew", "1"}});
        c.change(fields);
        auto reply = postJson("/MServices.php", fields);
        if (c.accepted) {
            EXPECT_EQ(reply["status"], 1) << c.what;
        } else {
            EXPECT_EQ(reply["status"], StandinBadKey) << c.what;
            EXPECT_EQ(reply["errorcode"], "签名错误") << c.what;
            EXPECT_FALSE(reply.contains("data")) << c.what;
        }
    }
}

TEST_F(StandinTest, GetWithTheEnvelopeAsQueryIsAnsweredLikeAPost)
{
    auto fields = envelope("MobileService.OpenImgService.getOpenImg", nlohmann::json::object());
    // append_query_params escapes the values again, so a %7B within args travels as %257B and the
    // server's query decoding restores exactly the text that was signed.
    auto reply = getJson(httplib::append_query_params("/MServices.php", fields));
    EXPECT_EQ(reply["status"], 1);
    EXPECT_EQ(reply["data"], "open/splash.png");
}

TEST_F(StandinTest, FixturesAnswerByTheirArguments)
{
    EXPECT_EQ(call(kLogin, {{"userName", "lumora_demo"}, {"password", "wrong"}}),
              nlohmann::json({{"status", 2}, {"errorcode", "用户名或密码错误"}}));
    EXPECT_EQ(call(kGetUserInfo, {{"userId", "20001"}})["data"]["nickName"], "小鹿唱歌");
    EXPECT_EQ(call(kGetUserInfo, {{"userId", "424242"}})["status"], 3);

    auto room = call("MobileService.RoomService.Live", {{"roomId", "60001"}});
    ASSERT_EQ(room["status"], 1);
    // liveClient is a string that contains a JSON list, not a list itself, hence the escaped
    // quotes around the URL.
    EXPECT_EQ(room["data"]["liveData"]["liveClient"], "[\"" + service.webRoot() + "live\"]");
    EXPECT_EQ(call("MobileService.IndexService.getLiveList", {{"type", "1"}, {"page", "2"}, {"pageSize", "81"}})["data"],
              nlohmann::json::array());
}

TEST_F(StandinTest, CallsThatCannotBeAnsweredGetFailureEnvelopes)
{
    struct Case {
        const char* what;
        httplib::Params fields;
        int status;
    };
    // Takes args already encoded and signs them as they stand, so malformed text still has a
    // matching key and the request fails for its args or method, not with StandinBadKey. No imei
    // or session fields are sent, so the key covers mtd, args and pid alone.
    auto withArgs = [](const std::string& encodedArgs, const std::string& mtd = kGetUserInfo) {
        httplib::Params fields{{"mtd", mtd}, {"args", encodedArgs}, {"pid", "2"}};
        fields.emplace("key", md5Hex(mtd + encodedArgs + "2"));
        return fields;
    };
    const Case cases[] = {
        {"unknown method", envelope("MobileService.UserService.noSuchCall", {}), StandinUnknownMethod},
        {"path in the method name", envelope("../../MobileService.UserService.logout", {}), StandinUnknownMethod},
        {"two words", envelope("UserService.logout", {}), StandinUnknownMethod},
        {"empty mtd", withArgs("%7B%7D", ""), StandinUnknownMethod},
        {"args not JSON", withArgs("userId"), StandinBadArgs},
        {"args a JSON list", withArgs("%5B%5D"), StandinBadArgs},
        {"broken escape", withArgs("%7B%7"), StandinBadArgs},
        {"invalid UTF-8", withArgs("%7B%22userId%22%3A%22%FF%22%7D"), StandinBadArgs},
    };
    for (const auto& c : cases) {
        auto reply = postJson("/MServices.php", c.fields);
        EXPECT_EQ(reply["status"], c.status) << c.what;
        EXPECT_TRUE(reply["errorcode"].is_string()) << c.what;
    }
}

TEST_F(StandinTest, ATestsReplyReplacesTheFixtureUntilCleared)
{
    // The innermost extra braces make "cases" a list with one entry, which pairs the args to match
    // with the reply to give.
    service.setReply(kGetUserInfo, {{"cases", {{{"args", {{"userId", "7"}}}, {"reply", {{"status", 1}, {"data", {{"userId", "7"}}}, {"sid", "s"}}}}}}});
    auto seven = call(kGetUserInfo, {{"userId", "7"}});
    EXPECT_EQ(seven["data"]["userId"], "7");
    EXPECT_EQ(seven["sid"], "s") << "a reply's own sid is kept";
    EXPECT_TRUE(seven.contains("servertime"));
    // The fixture knows user 10001, yet it is not consulted: an override without a fitting case
    // answers StandinBadArgs instead of falling back.
    EXPECT_EQ(call(kGetUserInfo, {{"userId", "10001"}})["status"], StandinBadArgs) << "no case fits";

    service.clearOverrides();
    EXPECT_EQ(call(kGetUserInfo, {{"userId", "10001"}})["data"]["nickName"], "晚风听歌");
}

TEST_F(StandinTest, FailureRepliesAreNotStamped)
{
    service.setReply(kGetUserInfo, {{"status", "0"}, {"errorcode", "xyz"}});
    auto login = call(kLogin, kDemoLogin);
    // The call carries a live session, so a missing sid can only come from the failure status; the
    // exact comparison below rules out servertime too.
    auto reply = call(kGetUserInfo, {{"userId", "10001"}}, {login["sid"], "10001", "1"});
    EXPECT_EQ(reply, nlohmann::json({{"status", "0"}, {"errorcode", "xyz"}}));
}

} // namespace
} // namespace lumora::standin_test
