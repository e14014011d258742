/*
 * Feeds reply bodies, with the tag of the request they answer, to ServiceReply::interpret and
 * checks what it makes of them. A reply comes out either as an error with a code and perhaps a
 * description, or as a success that may carry session values and a connected user. The last test
 * hands such results on through renewServerSession and looks for them in the shared ServerInfo,
 * which keeps its values between tests and so is cleared at the end.
 */
#include "platform/net/ErrorTexts.h"
#include "service/ServiceReply.h"

#include "platform/foundation/JsonNesting.h"
#include "service/ServerInfo.h"

#include <gtest/gtest.h>

namespace {

// `description` without a value means the error must carry none at all, which differs from an
// empty text.
struct FailureCase {
    const char* name;
    std::string body;
    long code;
    std::optional<std::string> description;
};

TEST(ServiceReplyTest, AnythingButAStatusOneObjectIsAnErrorOfTheService)
{
    // Code 0 stands for a refusal with status 0, for a missing status and for an unreadable body
    // alike. Only the description tells them apart: the errorcode, none, or this text.
    const std::string fail = lumora::unreadableReplyText();
    // A status may come as a number or as text, and so may an errorcode: "1005" gives code 1005,
    // and 42 gives "42". The truncated and non-UTF-8 bodies both say status 1, yet fail because
    // the body as a whole cannot be read.
    const FailureCase cases[] = {
        {"refused", R"({"status":0,"errorcode":"xyz"})", 0, "xyz"},
        {"status as text", R"({"status":"1005","errorcode":"余额不足"})", 1005, "余额不足"},
        {"number as errorcode", R"({"status":2,"errorcode":42})", 2, "42"},
        {"no errorcode", R"({"status":-3})", -3, std::nullopt},
        {"null errorcode", R"({"status":7,"errorcode":null})", 7, std::nullopt},
        {"no status", R"({"data":{}})", 0, std::nullopt},
        {"html page", "<html><body>502</body></html>", 0, fail},
        {"list", R"([{"status":1}])", 0, fail},
        {"scalar", "1", 0, fail},
        {"empty", "", 0, fail},
        {"truncated", R"({"status":1,"data":{"userId":"7")", 0, fail},
        {"not utf-8", "{\"status\":1,\"errorcode\":\"\xff\xfe\"}", 0, fail},
    };
    for (const auto& c : cases) {
        ServiceReply reply = ServiceReply::interpret(c.body, "");
        ASSERT_TRUE(reply.error) << c.name;
        EXPECT_EQ(reply.error->domain, "lumora.halvane") << c.name;
        EXPECT_EQ(reply.error->code, c.code) << c.name;
        auto description = reply.error->userInfo.find("description");
        // A missing key is turned into no value here, so one comparison covers both the rows with
        // a description and those without.
        EXPECT_EQ(description == reply.error->userInfo.end() ? std::nullopt : std::optional(description->second),
                  c.description)
            << c.name;
        // An error must bring nothing that a renewal could write into the session.
        EXPECT_FALSE(reply.sessionid || reply.servertime || reply.setsConnectedUser) << c.name;
    }
}

// The two values stand or fall together: a sid that is missing, empty, null or a list drops a good
// servertime too. The reply is still a success, and a numeric servertime of 5 is kept as the text
// "5".
TEST(ServiceReplyTest, ASuccessRenewsTheSessionOnlyWithBothSidAndServertime)
{
    struct Case {
        std::string body;
        std::optional<std::string> sid, servertime;
    } cases[] = {
        {R"({"status":1,"sid":"s","servertime":5})", "s", "5"},
        {R"({"status":"1","sid":"s","servertime":"1700000000"})", "s", "1700000000"},
        {R"({"status":1,"sid":"s"})", std::nullopt, std::nullopt},
        {R"({"status":1,"sid":"","servertime":5})", std::nullopt, std::nullopt},
        {R"({"status":1,"sid":null,"servertime":5})", std::nullopt, std::nullopt},
        {R"({"status":1,"sid":["s"],"servertime":5})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        ServiceReply reply = ServiceReply::interpret(c.body, "");
        EXPECT_FALSE(reply.error) << c.body;
        EXPECT_EQ(reply.sessionid, c.sid) << c.body;
        EXPECT_EQ(reply.servertime, c.servertime) << c.body;
    }
}

// setsConnectedUser and connectedUserId are separate because an empty data object from a login
// still sets the user, to no value, while data that is a text, another tag or a failed status
// leaves the user alone.
TEST(ServiceReplyTest, OnlyLoginAndRegistrationRepliesWithAnObjectSetTheConnectedUser)
{
    struct Case {
        std::string tag, body;
        bool sets;
        std::optional<std::string> user;
    } cases[] = {
        {"loginWithUserInfo", R"({"status":1,"data":{"userId":"u7"}})", true, "u7"},
        {"registerForUserInfo", R"({"status":1,"data":{"userId":77}})", true, "77"},
        {"loginWithUserInfo", R"({"status":1,"data":{}})", true, std::nullopt},
        {"loginWithUserInfo", R"({"status":1,"data":"u7"})", false, std::nullopt},
        {"MServices.php", R"({"status":1,"data":{"userId":"u7"}})", false, std::nullopt},
        {"loginWithUserInfo", R"({"status":0,"data":{"userId":"u7"}})", false, std::nullopt},
    };
    for (const auto& c : cases) {
        ServiceReply reply = ServiceReply::interpret(c.body, c.tag);
        EXPECT_EQ(reply.setsConnectedUser, c.sets) << c.tag << " " << c.body;
        EXPECT_EQ(reply.connectedUserId, c.user) << c.tag << " " << c.body;
    }
}

TEST(ServiceReplyTest, MegabyteRepliesAreReadOrRefusedWithoutHarm)
{
    std::string longText = R"({"status":1,"data":")" + std::string(2 << 20, 'a') + R"("})";
    EXPECT_FALSE(ServiceReply::interpret(longText, "").error);

    // Two million open brackets that never close: this must come back as an error, not end in a
    // crash.
    std::string deep = std::string(2 << 20, '[');
    EXPECT_EQ(ServiceReply::interpret(deep, "").error->code, 0);
    // Deep nesting is refused: a copy or a print of it would exhaust the stack.
    auto nested = [](int levels) {
        // The object around the brackets is a level of its own, so nested(n) is n + 1 levels deep.
        return R"({"status":1,"data":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
    };
    // kMostNesting - 1 brackets and the object make exactly kMostNesting levels, the deepest
    // accepted; one bracket more is refused.
    EXPECT_FALSE(ServiceReply::interpret(nested(lumora::kMostNesting - 1), "").error);
    EXPECT_EQ(ServiceReply::interpret(nested(lumora::kMostNesting), "").error->code, 0);
    EXPECT_EQ(ServiceReply::interpret(nested(100000), "").error->code, 0);
    // Brackets inside texts are no nesting.
    std::string brackets = R"({"status":1,"data":")" + std::string(1000, '[') + R"(\"[{"})";
    // The text goes on after an escaped quote, which must not be taken for its end, or the
    // brackets behind it would count.
    EXPECT_FALSE(ServiceReply::interpret(brackets, "").error);
}

TEST(ServiceReplyTest, RenewalWritesBothSessionValuesAndTheConnectedUser)
{
    ServerInfo& session = ServerInfo::sharedInstance();
    session.sessionid = "old";
    session.servertime = "1";
    session.connectedUserId = "u1";

    // With a sid but no servertime and no data object, even a login reply leaves the old session
    // and user in place.
    ServiceReply::interpret(R"({"status":1,"sid":"s"})", "loginWithUserInfo").renewServerSession();
    EXPECT_EQ(session.sessionid, "old");
    EXPECT_EQ(session.connectedUserId, "u1");

    ServiceReply::interpret(R"({"status":1,"sid":"s","servertime":2,"data":{"userId":"u2"}})", "loginWithUserInfo")
        .renewServerSession();
    EXPECT_EQ(session.sessionid, "s");
    EXPECT_EQ(session.servertime, "2");
    EXPECT_EQ(session.connectedUserId, "u2");
    // The instance is shared by the whole process, so values left here would reach later tests.
    session.clear();
}

} // namespace
