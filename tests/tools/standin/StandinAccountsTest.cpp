#include "tools/standin/AccountsDesk.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/Patrons.h"
#include "tools/standin/PaymentDesk.h"
#include "tools/standin/SignInDesk.h"
#include "tools/standin/StarPages.h"

#include "tests/testkit/ScopedTimeZone.h"
#include "tests/tools/standin/StandinTestClient.h"

namespace {

using namespace lumora;
using namespace lumora::standin_test;
using nlohmann::json;

constexpr const char* kRegister = "MobileService.UserService.registerForUserInfo";
constexpr const char* kChangePassword = "MobileService.UserService.changePassword";

// Steps that several tests share: `captcha` gets a code, `registerAs` spends it, and `sessionOf`
// carries a login reply over into the next call.
class StandinAccountsTest : public StandinTest {
protected:
    // Fetches the picture first, since the request is what makes the service issue a code, then
    // asks the accounts desk for that code, which cannot be read out of the image here.
    std::string captcha(const std::string& type)
    {
        auto res = client().Get(("/image.php?t=" + type + "&w=90&h=45&imei=x&r=1").c_str());
        // A failed request gives an empty result, so `res` is tested before its status. EXPECT and
        // not ASSERT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(res && res->status == 200 && res->get_header_value("Content-Type") == "image/png");
        return service.accounts().issuedCaptcha(type);
    }
    // The password is fixed, so a later login must use secret66. The whole reply is returned,
    // which lets a test check a refusal as well as a success.
    json registerAs(const std::string& name, const std::string& code)
    {
        return call(kRegister, {{"userName", name}, {"password", "secret66"}, {"email", ""}, {"sign", ""},
                                {"fromType", ""}, {"code", code}});
    }
    // The reply must have a `data` member, since indexing a const json by a missing key is
    // undefined. A `sid` or `userId` that is absent becomes empty text.
    static Session sessionOf(const json& reply)
    {
        return {reply.value("sid", ""), reply["data"].value("userId", ""), "1"};
    }
};

TEST_F(StandinAccountsTest, ARegisteredUserLogsInWithTheGrantAndNamesAreUnique)
{
    const json made = registerAs("newcomer", captcha("register"));
    ASSERT_EQ(made["status"], 1) << made;
    const std::string id = made["data"]["userId"];
    EXPECT_EQ(made["data"]["coin"], AccountsDesk::kRegistrationGrant);
    EXPECT_EQ(service.wallets().balance(id), AccountsDesk::kRegistrationGrant);

    // The login spells the name differently from the registration. It must find the same user,
    // while the reply and the record keep the spelling that was registered.
    const json login = call(kLogin, {{"userName", "NewComer"}, {"password", "secret66"}});
    EXPECT_EQ(login["data"]["userId"], id) << "names are found whatever their case";
    EXPECT_EQ(login["data"]["userName"], "newcomer");
    EXPECT_EQ(service.accounts().userRecord(id)->value("userName", ""), "newcomer");

    // Each attempt brings a fresh captcha, because a spent one would be refused as WrongCaptcha
    // before the name could be shown to be the reason.
    EXPECT_EQ(registerAs("NEWCOMER", captcha("register"))["status"], AccountsDesk::NameTaken);
    EXPECT_EQ(registerAs("lumora_demo", captcha("register"))["status"], AccountsDesk::NameTaken);
}

// A newcomer's id is nobody else's: no user the lists, rankings or fixtures hold, and no user
// whose coins the kept payments hold from an earlier run, whose credit stays his.
TEST_F(StandinAccountsTest, ANewUsersIdIsNoSeededOrKeptUsers)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / ("kept-ids-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The kept 500 coins are put on the id that the numbering of new users starts from. If the
    // desk gave that id out again, the newcomer would own another user's coins.
    const std::string kept = std::to_string(AccountsDesk::kFirstNewUserId);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before `keepIn` reads it. The inner braces make `credits` an array holding one object.
    std::ofstream(folder / "payments.json") << json{{"credits", {{{"user", kept}, {"coins", 500}}}}}.dump();
    ASSERT_TRUE(service.payments().keepIn(folder));
    // The second star of the day's ranking; his page is read before and after the new users are
    // made, and the two replies must be equal.
    const json ranked = call("MobileService.StarService.getDay", json::object())["data"][1];
    const json rankedBefore = call("MobileService.UserService.getUserTotalInfo", {{"userId", ranked["userId"]}});

    std::vector<std::string> made;
    for (const char* name : {"newcomer", "second_comer"})
        made.push_back(registerAs(name, captcha("register"))["data"]["userId"]);
    // A platform login makes a user too, so its id is put to the same checks. The signature is the
    // MD5 of partner, open id and the login constant joined without separators.
    made.push_back(call("MobileService.UserService.platformLogin",
                        {{"openID", "WB-9"}, {"PartnerID", "3"}, {"Sign", md5Hex(std::string("3WB-9") + kLoginConstant)},
                         {"NewNickName", ""}})["data"]["userId"]);
    for (const std::string& id : made) {
        EXPECT_FALSE(StarPages::starOfUser(id)) << id;
        EXPECT_FALSE(patrons::userRecord(id)) << id;
        EXPECT_NE(id, kept);
    }
    EXPECT_EQ(service.wallets().balance(made.front()), AccountsDesk::kRegistrationGrant) << "no kept coins came with it";
    EXPECT_EQ(service.wallets().balance(kept), 500);
    EXPECT_EQ(call("MobileService.UserService.getUserTotalInfo", {{"userId", ranked["userId"]}}), rankedBefore)
        << "the ranked star's page is still his own";
    std::filesystem::remove_all(folder);
}

TEST_F(StandinAccountsTest, CaptchasAreCheckedPerTypeAndUsedOnce)
{
    const std::string code = captcha("register");
    ASSERT_EQ(code.size(), 4u);
    captcha("reset"); // another type's code does not replace it
    // Picks a code that is sure to be wrong: 0000, or 1111 should the issued code be 0000 itself.
    // The failed try does not spend the issued code, which registers the same name on the next
    // line.
    EXPECT_EQ(registerAs("first_one", "0000" == code ? "1111" : "0000")["errorcode"], "验证码错误");
    EXPECT_EQ(registerAs("first_one", code)["status"], 1);
    // A new name, so that the refusal can't be put down to the name being taken.
    EXPECT_EQ(registerAs("second_one", code)["status"], AccountsDesk::WrongCaptcha) << "used up";
}

TEST_F(StandinAccountsTest, APasswordChangeNeedsTheSessionTheCaptchaAndTheOldPassword)
{
    const json login = call(kLogin, {{"userName", "lumora_demo"}, {"password", "demo1234"}});
    const Session session = sessionOf(login);
    // Asks for the same new password each time and gives back the status alone, so the calls below
    // differ just in old password, captcha and session.
    auto change = [&](const std::string& old, const std::string& code, const Session& s) {
        return call(kChangePassword, {{"oldPassword", old}, {"newPassword", "fresh777"}, {"code", code}}, s)["status"];
    };
    EXPECT_EQ(change("demo1234", captcha("reset"), {}), AccountsDesk::NoSession);
    EXPECT_EQ(change("demo1234", "", session), AccountsDesk::WrongCaptcha);
    // Session and captcha are both good here, which leaves the old password as the reason for the
    // refusal. A fresh captcha is fetched for the next call as well.
    EXPECT_EQ(change("wrong", captcha("reset"), session), AccountsDesk::WrongPassword);
    EXPECT_EQ(change("demo1234", captcha("reset"), session), 1);

    EXPECT_EQ(call(kLogin, {{"userName", "lumora_demo"}, {"password", "demo1234"}})["status"], AccountsDesk::WrongPassword);
    EXPECT_EQ(call(kLogin, {{"userName", "lumora_demo"}, {"password", "fresh777"}})["status"], 1);
    // The password and captcha of the call after this one are right, so its refusal comes from the
    // session that was logged out.
    call("MobileService.UserService.logout", json::object(), session);
    EXPECT_EQ(change("fresh777", captcha("reset"), session), AccountsDesk::NoSession) << "closed at logout";
}

TEST_F(StandinAccountsTest, PlatformLoginsFindOrMakeTheirUser)
{
    auto platform = [&](const std::string& partner, const std::string& openId) {
        return call("MobileService.UserService.platformLogin",
                    {{"openID", openId}, {"PartnerID", partner}, {"Sign", md5Hex(partner + openId + kLoginConstant)},
                     {"NewNickName", ""}})["data"];
    };
    // This open id already belongs to a seeded user, so the login finds 10002 and makes nobody.
    // The next one is unknown and gets a new user, named wb_ and its id.
    EXPECT_EQ(platform("1", "QQ-OPEN-1")["userId"], "10002");
    const json weibo = platform("3", "WB-77");
    EXPECT_EQ(weibo["userName"], "wb_" + weibo["userId"].get<std::string>());
    EXPECT_EQ(platform("3", "WB-77")["userId"], weibo["userId"]);
    EXPECT_NE(platform("1", "WB-77")["userId"], weibo["userId"]) << "each partner has its own ids";
}

TEST_F(StandinAccountsTest, DoNotDisturbIsKeptPerUser)
{
    const Session session = sessionOf(call(kLogin, {{"userName", "xiaolu_sings"}, {"password", "xiaolu123"}}));
    const char* get = "Subscribe.PushSubscribeService.getSetting";
    const char* update = "Subscribe.PushSubscribeService.updateSetting";
    EXPECT_EQ(call(get, json::object())["status"], AccountsDesk::NoSession);
    // A value out of range is refused even with a session. The accepted 2 is sent as text and read
    // back as a number.
    EXPECT_EQ(call(update, {{"type", "silent"}, {"val", "3"}}, session)["status"], StandinBadArgs);
    EXPECT_EQ(call(update, {{"type", "silent"}, {"val", "2"}}, session)["status"], 1);
    EXPECT_EQ(call(get, json::object(), session)["data"]["silent"], 2);
}

TEST_F(StandinAccountsTest, ProfileEditsAndFollowsShowInTheAccountsReplies)
{
    const Session session = sessionOf(call(kLogin, {{"userName", "lumora_demo"}, {"password", "demo1234"}}));
    // Both users are read before the follow, because it raises two counts: the follows of 10001
    // and the fans of 20001.
    const json before = call("MobileService.UserService.getUserInfo", {{"userId", "10001"}})["data"];
    const json fanBefore = call("MobileService.UserService.getUserInfo", {{"userId", "20001"}})["data"];
    // The full page is asked for once before the edits, so the last check would also catch a reply
    // remembered from this call.
    ASSERT_EQ(call("MobileService.UserService.getUserTotalInfo", {{"userId", "10001"}}, session)["status"], 1);

    ASSERT_EQ(call("MobileService.UserService.setNickName", {{"nickName", "小鹿粉"}}, session)["status"], 1);
    ASSERT_EQ(call("MobileService.UserService.setUserInfo", {{"data", {{"sex", "2"}, {"location", "浙江 杭州"}}}},
                   session)["status"], 1);
    ASSERT_EQ(call("MobileService.FollowService.follow", {{"followUserId", "20001"}}, session)["status"], 1);

    const json after = call("MobileService.UserService.getUserInfo", {{"userId", "10001"}})["data"];
    EXPECT_EQ(after["nickName"], "小鹿粉");
    EXPECT_EQ(after["sex"], 2);
    EXPECT_EQ(after["location"], "浙江 杭州");
    EXPECT_EQ(after["followCount"], before.value("followCount", 0) + 1);
    EXPECT_EQ(call("MobileService.UserService.getUserInfo", {{"userId", "20001"}})["data"]["fansCount"],
              fanBefore.value("fansCount", 0) + 1);
    EXPECT_EQ(call("MobileService.UserService.getUserTotalInfo", {{"userId", "10001"}}, session)["data"]["nickName"],
              "小鹿粉");
}

TEST_F(StandinAccountsTest, TheDemosFollowsAndFansAreTheOnesItsCountsAndItsFollowTabShow)
{
    service.seedDemoData();
    const Session session = sessionOf(call(kLogin, {{"userName", "lumora_demo"}, {"password", "demo1234"}}));
    auto users = [&](const char* mtd, const char* idField) {
        std::vector<std::string> ids;
        // Reads pages of 15 until one comes back short. 32 rows would arrive as 15, 15 and 2, and
        // 30 rows as 15, 15 and an empty page. The cap of nine pages ends the loop should the
        // service ignore the page number.
        for (int page = 1; page < 10; ++page) {
            const json list = call(mtd, {{"page", std::to_string(page)}, {"pageSize", "15"}}, session)["data"]["list"];
            for (const json& row : list)
                ids.push_back(textArg(row, idField));
            if (list.size() < 15)
                break;
        }
        return ids;
    };
    const auto follows = users("MobileService.UserService.getFollowList", "followUserId");
    const auto fans = users("MobileService.UserService.getFansList", "userId");
    const json tab = call("MobileService.IndexService.getMyInfoList", {{"type", "follow"}, {"page", "1"}, {"pageSize", "81"}},
                          session)["data"];
    std::vector<std::string> followTab;
    for (const json& star : tab)
        followTab.push_back(textArg(star, "userId"));

    const json record = call(kGetUserInfo, {{"userId", "10001"}}, session)["data"];
    EXPECT_EQ(record["followCount"], follows.size());
    EXPECT_EQ(record["fansCount"], fans.size());
    // Without this, a count of zero and an empty list would agree and prove nothing.
    EXPECT_FALSE(fans.empty());
    // Comparing the vectors checks the order too, not just which stars are listed.
    EXPECT_EQ(follows, followTab);
    ASSERT_FALSE(follows.empty());
    const json star = call("MobileService.UserService.getUserTotalInfo", {{"userId", follows.front()}}, session)["data"];
    EXPECT_EQ(star["isFollow"], 1);
}

// The day of a sign-in is the day in the zone of the machine, which is the device's: late on the
// 10th in UTC it is the 10th there and the 11th eight hours east.
TEST_F(StandinAccountsTest, ASignInCountsOnTheDayOfTheMachinesZone)
{
    struct Case {
        const char* zone;
        const char *user, *password;
        int day;
    };
    // POSIX zone strings count westward, so CST-8 lies eight hours east of UTC: 22:00 on the 10th
    // is 06:00 on the 11th there. Each case has its own user, as the reply must hold that one day
    // alone.
    const Case cases[] = {{"UTC0", "lumora_demo", "demo1234", 10}, {"CST-8", "xiaolu_sings", "xiaolu123", 11}};
    service.signIns().setNow(1768082400); // 2026-01-10 22:00 UTC
    for (const Case& c : cases) {
        // Lasts for one round of the loop and must be set before the sign-in is recorded.
        ScopedTimeZone zone(c.zone);
        const Session user = sessionOf(call(kLogin, {{"userName", c.user}, {"password", c.password}}));
        ASSERT_EQ(call("MobileService.UserService.logUserDayRecord", json::object(), user)["status"], 1) << c.zone;
        EXPECT_EQ(call("MobileService.UserService.getUserDayRecordInfo", json::object(), user)["data"]["records"],
                  json::array({c.day}))
            << c.zone;
    }
}

// The follow tab lists the stars the caller follows, in the order followed, and nobody else's.
TEST_F(StandinAccountsTest, TheFollowTabListsTheCallersOwnFollows)
{
    const Session star = sessionOf(call(kLogin, {{"userName", "xiaolu_sings"}, {"password", "xiaolu123"}}));
    const Session demo = sessionOf(call(kLogin, {{"userName", "lumora_demo"}, {"password", "demo1234"}}));
    // The higher id is followed first, so a tab sorted by id would fail the check.
    for (const char* followed : {"26003", "20002"})
        ASSERT_EQ(call("MobileService.FollowService.follow", {{"followUserId", followed}}, star)["status"], 1);
    struct Case {
        const char* who;
        Session session;
        std::vector<std::string> stars;
    };
    const Case cases[] = {{"one who follows two", star, {"26003", "20002"}},
                          {"one who follows nobody", demo, {}},
                          {"a visitor", {}, {}}};
    for (const Case& c : cases) {
        const json tab = call("MobileService.IndexService.getMyInfoList",
                              {{"type", "follow"}, {"page", "1"}, {"pageSize", "81"}}, c.session)["data"];
        std::vector<std::string> shown;
        for (const json& listed : tab)
            shown.push_back(textArg(listed, "userId"));
        EXPECT_EQ(shown, c.stars) << c.who;
    }
}

TEST_F(StandinAccountsTest, EveryUserOfTheRankingsHasAProfileWithTheListedNameAndRoom)
{
    const json weekGifts = call("MobileService.GiftWeekStarService.getNowWeekCharts", {{"page", 3}, {"pageSize", 15}})["data"];
    json fan = call("MobileService.FansService.getSuperFans", {{"userId", "20002"}})["data"][2];
    // A fan's row carries the id as `senderId`; it is copied to `userId` so that the loop can
    // treat the five rows alike.
    fan["userId"] = fan["senderId"];
    // Takes rows from deep in the lists, such as the last of the super ranking and the tenth of
    // the day's.
    const json listed[] = {call("MobileService.StarService.getSuper", json::object())["data"].back(),
                           call("MobileService.StarService.getDay", json::object())["data"][9],
                           call("MobileService.RichService.getMonth", json::object())["data"][4], weekGifts.back(), fan};
    for (const json& row : listed) {
        const json reply = call("MobileService.UserService.getUserTotalInfo", {{"userId", row["userId"]}, {"photoCount", "2"}});
        ASSERT_EQ(reply["status"], 1) << row;
        // A row without a name falls back to null on its side, and then the profile must have no
        // name either.
        EXPECT_EQ(reply["data"].value("nickName", json()), row.value("nickName", json())) << row;
        if (row.contains("roomId"))
            EXPECT_EQ(reply["data"]["roomId"], textArg(row, "roomId")) << row;
    }
    // An id from outside the lists is refused, so profiles are not made up for whatever is asked.
    EXPECT_EQ(call("MobileService.UserService.getUserTotalInfo", {{"userId", "39999"}})["status"], 3);
}

TEST_F(StandinAccountsTest, AnUploadedAvatarIsServedAtTheNewAvatarAddress)
{
    const Session session = sessionOf(call(kLogin, {{"userName", "lumora_demo"}, {"password", "demo1234"}}));
    const std::string picture = std::string("\x89PNG\r\n\x1a\n") + "the picked picture";
    // Sends the call's usual fields as plain form parts and adds the picture as a file part. The
    // session is a parameter so that the same upload can be tried as a visitor.
    auto upload = [&](const Session& as) {
        httplib::MultipartFormDataItems parts;
        for (const auto& [name, value] : envelope("MobileService.UserService.setUserInfo",
                                                  {{"data", {{"userLogo", "logo"}}}}, as))
            parts.push_back({name, value, "", ""});
        parts.push_back({"userLogoInfo", picture, "image.png", "image/png"});
        return json::parse(client().Post("/MServices.php", parts)->body);
    };
    auto avatarPath = [&] {
        const std::string logo = call(kGetUserInfo, {{"userId", "10001"}})["data"]["userLogo"];
        // Cuts the web root off the address but keeps its closing slash, which starts the path:
        // with a root of 22 characters the path begins at index 21.
        return logo.substr(service.webRoot().size() - 1);
    };
    const std::string before = avatarPath();

    EXPECT_NE(upload({})["status"], 1) << "nobody logged in";
    EXPECT_NE(client().Get(before.c_str())->body, picture);

    ASSERT_EQ(upload(session)["status"], 1);
    const std::string after = avatarPath();
    // The address has to change with the picture; the old one must go on serving something else,
    // as the last line checks.
    ASSERT_NE(after, before);
    auto served = client().Get(after.c_str());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, picture);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
    EXPECT_NE(client().Get(before.c_str())->body, picture);
}

} // namespace
