// The transport and the posts against the stand-in statistics host.
#include "StatsFixture.h"

#include "stats/RecordPosts.h"
#include "stats/network.h"

#include <chrono>

using nlohmann::json;
using namespace std::chrono;

// Checks the path of a post from record to request body, and from the reply back to a
// CommonReturn. Posts to the statistics host succeed whatever the server answers; only a missing
// response or a record that cannot be written as JSON gives a negative status. The version field
// is different, since its caller gets the reply text itself, percent-decoded. Replies are set on
// the host before each send.
TEST_F(StatsTest, APostSendsTheJsonRawAfterContentAndAnyResponseIsOk)
{
    Event event;
    event.eventidentifier = "a&b=c%20d \"quoted\" 星币\n";
    CommonReturn result = UserEventInfoCollection::postEvent(event);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.code, "ok");

    ASSERT_TRUE(waitForPosts(1));
    auto post = statistics.posts().at(0);
    EXPECT_EQ(post.path, "/postEvent.php");
    EXPECT_EQ(post.body.rfind("content={", 0), 0u);
    EXPECT_NE(post.body.find(R"(a&b=c%20d \"quoted\" 星币\n)"), std::string::npos) << post.body;
    EXPECT_EQ(post.body.find(' ', post.body.find('}')), std::string::npos);
    EXPECT_EQ(post.content["eventidentifier"], "a&b=c%20d \"quoted\" 星币\n");
}

// The second-last reply even carries its own status of -3, yet the result is 0 and "ok": the body
// of an answer is not consulted.
TEST_F(StatsTest, ServerAnswersNeverFailAStatisticsPost)
{
    const std::pair<int, const char*> replies[] = {
        {500, "<html>Internal Server Error</html>"}, {404, ""}, {200, R"({"status":-3,"code":"no"})"}, {200, "%zz"}};
    for (const auto& [status, body] : replies) {
        statistics.setReply(status, body);
        CommonReturn result = AppExpectionErrorInfoCollection::postErrorLog(ErrorLog{});
        EXPECT_EQ(result.status, 0) << body;
        EXPECT_EQ(result.code, "ok") << body;
    }
}

TEST_F(StatsTest, NoResponseGivesMinusNineAndAnUnwritableRecordMinusTen)
{
    // The address is taken while the host still runs; stopping it then leaves nobody there to
    // answer.
    const std::string url = statistics.root() + "postErrorLog.php";
    statistics.stop();
    auto started = steady_clock::now();
    CommonReturn lost = RecordPosts::commonReturnOf(network::SendData(url, json::object(), "content"));
    EXPECT_EQ(lost.status, -9);
    EXPECT_EQ(lost.code, "network connection error");
    EXPECT_LT(steady_clock::now() - started, network::kTimeout + seconds(1));

    ASSERT_TRUE(statistics.start());
    ErrorLog broken;
    // The bytes FF and FE never occur in UTF-8, so the JSON library refuses to write this text and
    // the post ends before the transport.
    broken.stacktrace = std::string("\xff\xfe not UTF-8");
    CommonReturn result = AppExpectionErrorInfoCollection::postErrorLog(broken);
    EXPECT_EQ(result.status, -10);
    EXPECT_EQ(result.code, "Json serializaion error.");
    EXPECT_FALSE(statistics.waitForPosts(1, milliseconds(200))) << "nothing is sent";
}

TEST_F(StatsTest, TheVersionFieldHandsBackTheReplyPercentDecoded)
{
    updates.setRawReply(200, R"({"status":0,"description":"%E6%96%B0%E7%89%88"})");
    EXPECT_EQ(network::SendData(updates.root() + "baseinfo/versionUpdateCheck.do", json{{"version", "1.0"}},
                                "versionInfo"),
              R"({"status":0,"description":"新版"})");
    // One invalid escape empties the whole answer; the readable text around it is not handed back.
    updates.setRawReply(200, "broken %zz escape");
    EXPECT_EQ(network::SendData(updates.root(), json::object(), "versionInfo"), "");
}

// Both members are converted leniently: the text "3" becomes status 3 and the number 7 becomes
// code "7". Anything but an object leaves status 0 with no code, so a status of 0 alone does not
// show that a reply was understood.
TEST(CommonReturn, OnlyAJsonObjectFillsTheResult)
{
    struct Case {
        const char* text;
        int status;
        std::optional<std::string> code;
    } cases[] = {
        {R"({"status":-9,"code":"network connection error"})", -9, "network connection error"},
        {R"({"status":"3","code":7})", 3, "7"},
        {"[1,2]", 0, std::nullopt},
        {"not json", 0, std::nullopt},
        {"", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        CommonReturn result = RecordPosts::commonReturnOf(c.text);
        EXPECT_EQ(result.status, c.status) << c.text;
        EXPECT_EQ(result.code, c.code) << c.text;
    }
}
