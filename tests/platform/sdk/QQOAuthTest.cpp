/*
 * Plays the QQ app's answers to a client by handing return URLs to HandleOpenURL, then checks the
 * delegate's log and the token the client holds. The URLs are matched to a living client by its
 * app id, so the fixture owns both the client and its delegate, and a test can let go of either.
 * Expiry is measured on the manual clock, which tests move through the run loop.
 */
#include "platform/sdk/QQOAuth.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

struct HeardSession : QQSessionDelegate {
    void qqDidLogin() override { heard.push_back("login"); }
    // One callback covers two outcomes, so the flag is turned into separate words for the log.
    void qqDidNotLogin(bool cancelled) override { heard.push_back(cancelled ? "cancelled" : "failed"); }
    void qqDidNotNetWork() override { heard.push_back("network"); }
    void qqDidLogout() override { heard.push_back("logout"); }
    std::vector<std::string> heard;
};

class QQOAuthTest : public testing::Test {
protected:
    void SetUp() override
    {
        QQOAuth::reset();
        client = QQOAuth::create("100000000", session);
    }
    std::shared_ptr<HeardSession> session = std::make_shared<HeardSession>();
    std::shared_ptr<QQOAuth> client;
};

} // namespace

TEST_F(QQOAuthTest, GrantedAuthorisationKeepsTheTokenUntilItExpires)
{
    EXPECT_TRUE(client->authorize({"get_user_info", "add_share"}, false));
    EXPECT_EQ(client->requestedPermissions().size(), 2u);
    EXPECT_TRUE(QQOAuth::HandleOpenURL(QQOAuth::authorizationURL("100000000", "tok", "open-1", 3600)));
    EXPECT_EQ(session->heard, (std::vector<std::string>{"login"}));
    EXPECT_EQ(client->accessToken(), "tok");
    EXPECT_EQ(client->openId(), "open-1");
    EXPECT_TRUE(client->isSessionValid());
    // One second past the 3600 granted, so the token has just run out.
    RunLoop::main().advance(std::chrono::seconds(3601));
    EXPECT_FALSE(client->isSessionValid());
}

TEST_F(QQOAuthTest, RefusalsReachTheDelegateAndLeaveNoToken)
{
    // Each row pairs an answer with the one callback it must cause. In the last two rows the URL
    // is a success answer that can't be used, for its lifetime is no number or its token is
    // missing, and both count as failed.
    struct Case {
        std::string url;
        const char* heard;
    } cases[] = {
        {QQOAuth::authorizationFailureURL("100000000", "cancel"), "cancelled"},
        {QQOAuth::authorizationFailureURL("100000000", "network"), "network"},
        {QQOAuth::authorizationFailureURL("100000000", "fail"), "failed"},
        {"qq100000000://auth?access_token=tok&expires_in=soon", "failed"},
        {"qq100000000://auth?expires_in=60", "failed"},
    };
    for (const auto& c : cases) {
        // The session is shared by all rows, so the log is emptied to compare each row's callback
        // alone.
        session->heard.clear();
        EXPECT_TRUE(QQOAuth::HandleOpenURL(c.url)) << c.url;
        EXPECT_EQ(session->heard, std::vector<std::string>{c.heard}) << c.url;
        // Holds even for the row that carries a token beside an unreadable lifetime: nothing of it
        // is kept.
        EXPECT_TRUE(client->accessToken().empty()) << c.url;
    }
}

TEST_F(QQOAuthTest, URLsOfOtherAppsOrWithoutASessionAreNotTaken)
{
    EXPECT_FALSE(QQOAuth::HandleOpenURL(QQOAuth::authorizationURL("999", "tok", "o", 60)));
    EXPECT_FALSE(QQOAuth::HandleOpenURL("wxstandin000000000://sendresult?errCode=0"));
    // The fixture holds the delegate and the client does not keep it alive, so this ends it while
    // the client lives on.
    session.reset();
    EXPECT_TRUE(QQOAuth::HandleOpenURL(QQOAuth::authorizationURL("100000000", "tok", "o", 60)))
        << "a session whose delegate went away still takes its answer";
    // With its last owner gone the client is no longer found, and the same URL that was taken
    // above is now refused.
    client.reset();
    EXPECT_FALSE(QQOAuth::HandleOpenURL(QQOAuth::authorizationURL("100000000", "tok", "o", 60)));
}

TEST_F(QQOAuthTest, LogoutForgetsTheTokenAndSharingAnswersTheSetCode)
{
    // Sets a token good for 60 seconds directly, without a login, so that logout has something to
    // forget.
    client->setAccessToken("tok");
    client->setExpirationDate(Clock::timeIntervalSince1970() + 60);
    client->logout(session);
    EXPECT_FALSE(client->isSessionValid());
    EXPECT_EQ(session->heard, (std::vector<std::string>{"logout"}));

    EXPECT_EQ(QQOAuth::sendToQZone({"http://x/room", "小鹿", "唱歌", "http://x/p.png"}), 0);
    QQOAuth::setQZoneResult(-4);
    // The set code is returned, yet the attempt is still recorded: two entries follow, the refused
    // one included.
    EXPECT_EQ(QQOAuth::sendToQZone({}), -4);
    ASSERT_EQ(QQOAuth::sharedNews().size(), 2u);
    EXPECT_EQ(QQOAuth::sharedNews()[0].title, "小鹿");
}
