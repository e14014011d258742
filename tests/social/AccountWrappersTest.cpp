// The Weibo and QQ account wrappers over the SDK stand-ins: stored authorisations, logins and
// log-outs, posts and their answers, QQ zone results.
#include "social/SinaWeiboAuth.h"
#include "social/TecentShareAuth.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "service/ClientConfig.h"
#include "tests/social/TestPictures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace lumora;
using nlohmann::json;

struct Heard : SinaWeiBoLoginShareDelegate, TecentLoginShareDelegate {
    void SinaWeiBoAccountExist(const std::string& id) override { said.push_back("exist " + id); }
    void SinaWeiBoLoginOK(const std::string& id) override { said.push_back("ok " + id); }
    void SinaWeiBoLogout() override { said.push_back("logout"); }
    void SinaWeiBoLoginCancel() override { said.push_back("cancel"); }
    // Number and text are joined by one space, so a result of 1 is kept as "1 分享微博成功！".
    void ShareSinaWeiboResult(int result, const std::string& desc) override
    {
        said.push_back(std::to_string(result) + " " + desc);
    }
    // The QQ callbacks push the same words as the Weibo ones, so a list tells who spoke only in a
    // test that drives a single wrapper.
    void TecentAccountExist(const std::string& id) override { said.push_back("exist " + id); }
    void TecentLoginLoginOK(const std::string& id) override { said.push_back("ok " + id); }
    void TecentLoginLogOut() override { said.push_back("logout"); }
    std::vector<std::string> said;
};

class AccountWrappersTest : public testing::Test {
protected:
    void SetUp() override
    {
        SinaWeibo::reset();
        QQOAuth::reset();
        // A record left by an earlier test would count as a login, and TestShowLogin would then
        // find an account instead of asking for one.
        defaults().removeObjectForKey(SinaWeiboAuth::kAuthDataKey);
        defaults().removeObjectForKey(TecentShareAuth::kAuthDataKey);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        UIApplication::sharedApplication().reset();
        SinaWeibo::reset();
        QQOAuth::reset();
    }
    static UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }
    // The alerts shown since the last call.
    std::vector<std::string> alertMessages()
    {
        // Alerts are told apart by position: the visible ones must stay in the list in order, and
        // m_alertsSeen is the index of the first new one. With one alert seen and two visible,
        // only alerts[1] is returned. An alert dismissed between two calls would shift the rest
        // and hide a new one.
        std::vector<std::string> messages;
        const auto alerts = UIAlertView::visibleAlerts();
        for (size_t i = m_alertsSeen; i < alerts.size(); ++i)
            messages.push_back(alerts[i]->title() + ": " + alerts[i]->message());
        m_alertsSeen = alerts.size();
        return messages;
    }
    // Starts at 0 in each test, as googletest builds a new fixture for each, so it counts on no
    // alert being left from the test before.
    size_t m_alertsSeen = 0;

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
};

TEST_F(AccountWrappersTest, AStoredAuthorisationNeedsATokenAnIdAndAnExpiryButNotAFutureOne)
{
    const double now = Clock::timeIntervalSince1970();
    // "ID" stands for the id key of either service and is renamed in the loop. The "cleared" row
    // has the shape a Logout leaves: an empty text under AccesstokenKey, with a small t, hence no
    // AccessTokenKey at all, and an empty id.
    struct Case {
        const char* what;
        json record;
        bool usable;
    } cases[] = {
        {"current", {{"AccessTokenKey", "tok"}, {"ExpirationDateKey", now + 60}, {"ID", "u1"}}, true},
        {"expired", {{"AccessTokenKey", "tok"}, {"ExpirationDateKey", now - 60}, {"ID", "u1"}}, true},
        {"empty id", {{"AccessTokenKey", "tok"}, {"ExpirationDateKey", now + 60}, {"ID", ""}}, false},
        {"no token", {{"ExpirationDateKey", now + 60}, {"ID", "u1"}}, false},
        {"token not a text", {{"AccessTokenKey", 7}, {"ExpirationDateKey", now + 60}, {"ID", "u1"}}, false},
        {"no expiry", {{"AccessTokenKey", "tok"}, {"ID", "u1"}}, false},
        {"cleared", {{"AccesstokenKey", ""}, {"ExpirationDateKey", now}, {"ID", ""}}, false},
    };
    auto weibo = SinaWeiboAuth::initWithDelegate(heard);
    auto qq = TecentShareAuth::initWithDelegate(heard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json weiboRecord = c.record, qqRecord = c.record;
        // The pointer tells which copy is in hand: {"ID": "u1"} becomes {"UserIDKey": "u1"} for
        // Weibo and {"OpenIDKey": "u1"} for QQ. A row without "ID" would pass through unchanged.
        for (auto* r : {&weiboRecord, &qqRecord})
            if (r->contains("ID")) {
                (*r)[r == &weiboRecord ? "UserIDKey" : "OpenIDKey"] = (*r)["ID"];
                r->erase("ID");
            }
        defaults().setObject(weiboRecord, SinaWeiboAuth::kAuthDataKey);
        defaults().setObject(qqRecord, TecentShareAuth::kAuthDataKey);
        // Both checks look the record up in the defaults at each call; nothing else tells the
        // wrappers that it was replaced.
        EXPECT_EQ(SinaWeiboAuth::TestHaveAuthSinaWeiBo(), c.usable);
        EXPECT_EQ(TecentShareAuth::TestHaveAuthSinaWeiBo(), c.usable);
        if (c.usable) {
            EXPECT_EQ(SinaWeiboAuth::sharedClient()->userID(), "u1") << "the record is loaded into the client";
            EXPECT_EQ(TecentShareAuth::sharedClient()->openId(), "u1");
            EXPECT_EQ(TecentShareAuth::sharedClient()->accessToken(), "tok");
        }
    }
}

TEST_F(AccountWrappersTest, AWeiboLoginIsKeptUntilALogoutClearsIt)
{
    auto auth = SinaWeiboAuth::initWithDelegate(heard);
    // Logins are counted from here, so the test depends on the difference and not on where the
    // counter starts.
    const int asked = SinaWeibo::logInCount();
    auth->TestShowLogin();
    EXPECT_EQ(SinaWeibo::logInCount(), asked + 1);
    // Plays the login page's answer: the token "tok" for the account WB-1, with 3600 as its
    // lifetime.
    ASSERT_TRUE(SinaWeibo::HandleOpenURL(SinaWeibo::authorizationURL(ClientConfig::weiboAppKey(), "tok", "WB-1", 3600)));
    auto stored = defaults().objectForKey(SinaWeiboAuth::kAuthDataKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["AccessTokenKey"], "tok");
    EXPECT_EQ((*stored)["UserIDKey"], "WB-1");
    EXPECT_TRUE(stored->contains("fefresh_token"));

    // A later wrapper shares the client and finds the account without a login page.
    auto later = SinaWeiboAuth::initWithDelegate(heard);
    EXPECT_EQ(SinaWeiboAuth::sharedClient(), SinaWeibo::current());
    later->TestShowLogin();
    // The count has not moved since the first login, so the stored account was enough.
    EXPECT_EQ(SinaWeibo::logInCount(), asked + 1);

    later->Logout();
    stored = defaults().objectForKey(SinaWeiboAuth::kAuthDataKey);
    // A logout overwrites the record instead of removing it: AccessTokenKey is gone, while
    // AccesstokenKey and UserIDKey hold empty texts. Code that reads the record must not take its
    // presence for a login.
    EXPECT_FALSE(stored->contains("AccessTokenKey"));
    EXPECT_EQ((*stored)["AccesstokenKey"], "");
    EXPECT_EQ((*stored)["UserIDKey"], "");
    EXPECT_FALSE(SinaWeiboAuth::TestHaveAuthSinaWeiBo());
    // The first login tells a logout before its ok, although no account was stored. "exist" comes
    // from the later wrapper's TestShowLogin, and the last logout from Logout.
    EXPECT_EQ(heard->said, (std::vector<std::string>{"logout", "ok WB-1", "exist WB-1", "logout"}));
}

TEST_F(AccountWrappersTest, WeiboPostsGoToTheirPathAndOnlyTheirAnswersAreTold)
{
    auto picture = testPicture(8, 8);
    // The picture alone decides the path: upload.json with one, update.json without. An empty text
    // leaves the status parameter out instead of sending it empty.
    struct Post {
        const char* text;
        bool withPicture;
        const char* path;
        std::vector<std::string> params;
    } posts[] = {
        {"看直播", true, "statuses/upload.json", {"pic", "status"}},
        {"", true, "statuses/upload.json", {"pic"}},
        {"看直播", false, "statuses/update.json", {"status"}},
    };
    auto auth = SinaWeiboAuth::initWithDelegate(heard);
    for (const Post& p : posts) {
        SCOPED_TRACE(p.text + std::string(p.withPicture ? " with a picture" : ""));
        const size_t before = SinaWeibo::sentRequests().size();
        // No post is answered inside the loop, so all three stay open and are answered below by
        // their index.
        auth->shareTextAndImage(p.text, p.withPicture ? picture : nullptr);
        ASSERT_EQ(SinaWeibo::sentRequests().size(), before + 1);
        const auto& request = *SinaWeibo::sentRequests().back();
        EXPECT_TRUE(request.url().ends_with(p.path));
        EXPECT_EQ(request.httpMethod(), "POST");
        std::vector<std::string> names;
        for (const auto& [name, value] : request.params())
            names.push_back(name);
        // Names are compared in the order the request's parameters yield them, which puts pic
        // before status.
        EXPECT_EQ(names, p.params);
    }
    SinaWeibo::sentRequests()[0]->finish({{"id", 1}});
    SinaWeibo::sentRequests()[1]->fail(20019);
    EXPECT_EQ(heard->said, (std::vector<std::string>{"1 分享微博成功！", "0 分享微博失败！"}));

    // An expired token: the record is cleared and a login starts, even when the wrapper's owner
    // has let it go; nothing is told.
    defaults().setObject({{"AccessTokenKey", "old"}, {"ExpirationDateKey", 1.0}, {"UserIDKey", "WB-1"}},
                         SinaWeiboAuth::kAuthDataKey);
    auto request = SinaWeibo::sentRequests()[2];
    // From here only the open post can keep the wrapper alive, and the login expected below needs
    // it.
    auth.reset();
    const int asked = SinaWeibo::logInCount();
    request->fail(SinaWeiboAuth::kExpiredTokenError);
    EXPECT_EQ(SinaWeibo::logInCount(), asked + 1);
    // The expiry of 1.0 is long past, but a past expiry alone leaves a record usable, so this can
    // be false only because the record was cleared.
    EXPECT_FALSE(SinaWeiboAuth::TestHaveAuthSinaWeiBo());
    // Still the two results from before: an expired token leads to a login, not to a "0" result.
    EXPECT_EQ(heard->said.size(), 2u);
}

// A post keeps its wrapper while Weibo may still answer it, not longer: the wrapper of a post
// left unanswered goes once a request's time is up, and an answer then finds nobody.
TEST_F(AccountWrappersTest, AnUnansweredPostLetsItsWrapperGoWhenItsTimeIsUp)
{
    auto auth = SinaWeiboAuth::initWithDelegate(heard);
    auth->shareTextAndImage("看直播", nullptr);
    // A weak pointer watches the wrapper without prolonging its life, so after the reset only the
    // post's own hold counts.
    std::weak_ptr<SinaWeiboAuth> kept = auth;
    auth.reset();
    RunLoop::main().advance(seconds(SinaWeiboAuth::kPostAnswerSeconds - 1));
    EXPECT_FALSE(kept.expired()) << "Weibo may still answer";
    // Completes the full kPostAnswerSeconds, one second after the check that the wrapper was still
    // there.
    RunLoop::main().advance(seconds(1));
    EXPECT_TRUE(kept.expired());
    SinaWeibo::sentRequests().back()->finish({{"id", 1}});
    EXPECT_TRUE(heard->said.empty());
}

TEST_F(AccountWrappersTest, QQAsksItsTwentyTwoPermissionsInsideTheAppAndALogoutForgetsTheRecord)
{
    auto auth = TecentShareAuth::initWithDelegate(heard);
    auth->TestShowLogin();
    const auto& asked = TecentShareAuth::sharedClient()->requestedPermissions();
    // The count with the first, sixth and last names pins the list and its order without repeating
    // it whole.
    ASSERT_EQ(asked.size(), 22u);
    EXPECT_EQ(asked.front(), "get_user_info");
    EXPECT_EQ(asked[5], "add_pic_t");
    EXPECT_EQ(asked.back(), "match_nick_tips_weibo");
    ASSERT_TRUE(QQOAuth::HandleOpenURL(QQOAuth::authorizationURL(ClientConfig::qqAppId(), "qtok", "OPEN-1", 3600)));
    EXPECT_TRUE(TecentShareAuth::TestHaveAuthSinaWeiBo());
    // Asked again with the record stored, this tells "exist" rather than starting another login.
    auth->TestShowLogin();
    auth->Logout();
    auto stored = defaults().objectForKey(TecentShareAuth::kAuthDataKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["AccesstokenKey"], "");
    EXPECT_EQ((*stored)["OpenIDKey"], "");
    EXPECT_FALSE(TecentShareAuth::TestHaveAuthSinaWeiBo()) << "the next TestShowLogin authorises again";
    // Unlike Weibo's, a first QQ login tells no logout before its ok.
    EXPECT_EQ(heard->said, (std::vector<std::string>{"ok OPEN-1", "exist OPEN-1", "logout"}));
}

TEST_F(AccountWrappersTest, QQSendsAreShownOnlyWhenTheyFail)
{
    auto auth = TecentShareAuth::initWithDelegate(heard);
    // A null alert means that nothing may be shown: this holds for success, 0, and also for 42, a
    // code the wrapper has no text for. The general "发送失败" belongs to -1 alone among these rows.
    struct Case {
        int code;
        const char* alert;
    } cases[] = {{0, nullptr},
                 {1, "未安装手Q"},
                 {2, "API接口不支持"},
                 {4, "发送参数错误"},
                 {6, "App未注册"},
                 {10000, "空间分享不支持纯文本分享，请使用图文分享"},
                 {10001, "空间分享不支持纯图片分享，请使用图文分享"},
                 {-1, "发送失败"},
                 {42, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Must be set before the share, whose result is already expected as an alert when the call
        // returns.
        QQOAuth::setQZoneResult(c.code);
        auth->shareToQZone("来看看", "http://pictures/1.png", "");
        EXPECT_EQ(QQOAuth::sharedNews().back().url, ClientConfig::webRoot()) << "an empty link shares the web root";
        EXPECT_EQ(alertMessages(), c.alert ? std::vector<std::string>{std::string("Error: ") + c.alert}
                                           : std::vector<std::string>{});
    }
    // The first send of the loop, the one with code 0. Its title is fixed by the wrapper, while
    // the caller's text becomes the description.
    const auto& news = QQOAuth::sharedNews().front();
    EXPECT_EQ(news.title, "哈凡璐摩");
    EXPECT_EQ(news.description, "来看看");
    EXPECT_EQ(news.previewImageURL, "http://pictures/1.png");

    // Tencent Weibo: without a current token the client sends nothing and says so.
    auto picture = testPicture(8, 8);
    auth->shareToQWeibo("看直播", picture);
    EXPECT_TRUE(QQOAuth::sentAPIRequests().empty());
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"api调用失败: 可能授权已过期，请重新获取"});
    defaults().setObject({{"AccessTokenKey", "qtok"}, {"ExpirationDateKey", Clock::timeIntervalSince1970() + 60},
                          {"OpenIDKey", "OPEN-1"}},
                         TecentShareAuth::kAuthDataKey);
    // More than a check: it loads the record just stored into the shared client, and without that
    // the next send would be refused like the one before.
    ASSERT_TRUE(TecentShareAuth::TestHaveAuthSinaWeiBo());
    auth->shareToQWeibo("看直播", picture);
    // Exactly one, so the refused post was dropped and not kept for sending once a token is there.
    ASSERT_EQ(QQOAuth::sentAPIRequests().size(), 1u);
    const auto& post = QQOAuth::sentAPIRequests()[0];
    EXPECT_EQ(post.api, "add_pic_t");
    EXPECT_EQ(post.params.at("content"), "看直播");
    EXPECT_EQ(post.params.at("compatibleflag"), "0x2|0x4|0x8|0x20");
    EXPECT_EQ(post.pic, picture);
}

} // namespace
