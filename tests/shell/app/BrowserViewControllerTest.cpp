#include "shell/app/BrowserViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/ClientConfig.h"
#include "service/ServerInfo.h"
#include "service/URLEncoder.h"
#include "service/UserInfo.h"
#include "shell/ui/JavaScriptAlert.h"
#include "shell/ui/PageScript.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using namespace lumora;
using nlohmann::json;

const std::string kServicePage = "http://127.0.0.1:18080/static/html/activity.html";
const std::string kNextPage = "http://127.0.0.1:18080/static/html/next.html";

std::string prompt(const std::string& method, const std::string& args = "")
{
    return "native://mobile?method='" + method + "'&args='" + args + "'";
}

// What a page's script engine makes of javascript:run('...'): the string handed to run, or
// nothing when the literal ends early or breaks its line.
std::optional<std::string> runArgument(std::string_view script)
{
    constexpr std::string_view head = "javascript:run('", tail = "')";
    if (!script.starts_with(head) || !script.ends_with(tail))
        return std::nullopt;
    std::string_view body = script.substr(head.size(), script.size() - head.size() - tail.size());
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\'' || c == '\n' || c == '\r' || body.substr(i).starts_with("\u2028") || body.substr(i).starts_with("\u2029"))
            return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == body.size())
            return std::nullopt;
        switch (body[i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'x': out += static_cast<char>(std::stoi(std::string(body.substr(i + 1, 2)), nullptr, 16)); i += 2; break;
        case 'u': {
            const int code = std::stoi(std::string(body.substr(i + 1, 4)), nullptr, 16);
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
            i += 4;
            break;
        }
        default: out += body[i];
        }
    }
    return out;
}

// The browser pushed on the drawer's bar-less centre navigation, its pages served in-process.
class BrowserTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(ClientConfig::reload());
        UIWebView::setContentProvider([](const URLRequest& request) {
            if (request.url.find("missing") != std::string::npos)
                return UIWebView::Page{{}, Error{kURLErrorDomain, URLErrorBadServerResponse, {}}};
            return UIWebView::Page{"<html><head><title>活动 " + request.url.substr(request.url.rfind('/') + 1) +
                                       "</title></head></html>",
                                   std::nullopt};
        });
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        UIWebView::setContentProvider({});
        UserInfo::sharedInstance().clear();
        ServerInfo::sharedInstance().clear();
    }

    std::shared_ptr<BrowserViewController> open(const std::string& url)
    {
        auto browser = std::make_shared<BrowserViewController>(url);
        navigation->pushViewController(browser, false);
        RunLoop::main().advance(seconds(0.01));
        return browser;
    }
    static void logIn(const std::string& nickName)
    {
        UserInfo& user = UserInfo::sharedInstance();
        user.isLogin = true;
        user.userId = "2002";
        user.userName = "star2002";
        user.nickName = nickName;
        ServerInfo::sharedInstance().sessionid = "sess-1";
    }
    // The answers the browser ran in its page.
    static std::vector<std::string> scripts(const BrowserViewController& browser)
    {
        std::vector<std::string> runs;
        for (const auto& s : browser.webView->evaluatedScripts())
            if (s != "document.title")
                runs.push_back(s);
        return runs;
    }
    static json lastAnswer(const BrowserViewController& browser)
    {
        auto runs = scripts(browser);
        if (runs.empty())
            return nullptr;
        auto text = runArgument(runs.back());
        return text ? json::parse(*text, nullptr, false) : json("not a literal: " + runs.back());
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UINavigationController> navigation =
        std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
};

TEST_F(BrowserTest, PagesLearnTheVersionWhetherThePromptIsEncodedOrNot)
{
    auto browser = open(kServicePage);
    const json version = {{"cmd", "getLMVersion"}, {"data", {{"version", "1.1.0"}, {"pId", "2"}, {"webVersion", "1"}}}};
    for (const std::string& text : {prompt("getLMVersion"), URLEncoder::encode(prompt("getLMVersion")),
                                    prompt("getLMVersion", "{\"a\":1}")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(browser->webView->pageRunPrompt(text), std::string()); // the dialog's own answer
        EXPECT_EQ(lastAnswer(*browser), version);
        EXPECT_EQ(browser->methodStr, "getLMVersion");
    }
    EXPECT_EQ(scripts(*browser).size(), 3u);
}

TEST_F(BrowserTest, TheUsersAnswerStaysOneStringWhateverTheNicknameHolds)
{
    const std::string nickName = "a'b\\c\nd\u2028e\r'); alert(1); ('";
    logIn(nickName);
    auto browser = open(kServicePage);
    browser->webView->pageRunPrompt(prompt("getUserInfo"));
    EXPECT_EQ(lastAnswer(*browser), (json{{"cmd", "userInfo"},
                                          {"data",
                                           {{"userId", "2002"},
                                            {"userName", "star2002"},
                                            {"nickName", nickName},
                                            {"sessionId", "sess-1"},
                                            {"pId", "2"}}}}));
}

TEST_F(BrowserTest, ScriptLiteralsEscapeWhatWouldEndOrBreakThem)
{
    const std::pair<std::string, std::string> cases[] = {
        {"星币 ok", "'星币 ok'"},
        {"it's", "'it\\'s'"},
        {"a\\b", "'a\\\\b'"},
        {"1\n2\r3\t4", "'1\\n2\\r3\\x094'"},
        {"x\u2028y\u2029z", "'x\\u2028y\\u2029z'"},
        {std::string("nul\0end", 7), "'nul\\x00end'"},
    };
    for (const auto& [text, literal] : cases)
        EXPECT_EQ(PageScript::singleQuoted(text), literal) << text;
    EXPECT_EQ(PageScript::runCall("{}"), "javascript:run('{}')");
}

TEST_F(BrowserTest, LoggedOutTheUserIsAskedToLogInAndTheAnswerFollowsTheLogin)
{
    auto browser = open(kServicePage);
    const void* asker = nullptr;
    int asked = 0;
    NotificationCenter::defaultCenter().addObserver(&asked, [&](const Notification& note) {
        ++asked;
        asker = note.object.identity();
    }, LUMORANEEDLOGIN);

    browser->webView->pageRunPrompt(prompt("getUserInfo"));
    ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
    auto question = UIAlertView::visibleAlerts().front();
    EXPECT_EQ(question->title(), "提示");
    EXPECT_EQ(question->message(), "此操作需要登录，确定要登录吗？");
    window->layoutIfNeeded();
    uitest::tap(*uitest::findByText(*question, "取消"));
    EXPECT_EQ(asked, 0);

    browser->webView->pageRunPrompt(prompt("getUserInfo"));
    window->layoutIfNeeded();
    uitest::tap(*uitest::findByText(*UIAlertView::visibleAlerts().front(), "确定"));
    NotificationCenter::defaultCenter().removeObserver(&asked);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(asker, browser.get());
    EXPECT_TRUE(scripts(*browser).empty());

    logIn("小明");
    browser->loginReloadData();
    EXPECT_EQ(lastAnswer(*browser)["data"]["nickName"], "小明");
}

TEST_F(BrowserTest, MalformedPromptsAreIgnored)
{
    auto browser = open(kServicePage);
    for (const std::string text : {"", "hello", "native://mobile?method=", "native://mobile?method='getLMVersion'",
                                   "native://mobile?method=getLMVersion&args=''", "native://mobile?method='getLMVersion'&args='",
                                   "native://mobile?method='getLMVersion'&args='x", "'&args='native://mobile?method='getLMVersion'",
                                   "native%3A%2F%2Fmobile%3Fmethod%3D%27getLMVersion%ZZ"}) {
        EXPECT_EQ(browser->webView->pageRunPrompt(text), std::string()) << text;
    }
    EXPECT_TRUE(scripts(*browser).empty());
    EXPECT_TRUE(browser->methodStr.empty());
}

TEST_F(BrowserTest, OnlyPromptsOfItsOwnPageAreAnswered)
{
    logIn("小明");
    auto browser = open(kServicePage);
    auto otherPage = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 200)); // a room's chat page, say
    otherPage->loadRequest({kServicePage});
    RunLoop::main().advance(seconds(0.01));
    std::vector<const UIWebView*> raisedBy;
    NotificationCenter::defaultCenter().addObserver(&raisedBy, [&](const Notification& note) {
        raisedBy.push_back(JavaScriptAlert::promptingWebView(note));
    }, JavaScriptPromptNotification);

    EXPECT_EQ(otherPage->pageRunPrompt(prompt("getUserInfo")), std::string());
    NotificationCenter::defaultCenter().removeObserver(&raisedBy);
    EXPECT_EQ(raisedBy, std::vector<const UIWebView*>{otherPage.get()});
    EXPECT_TRUE(scripts(*browser).empty());
    EXPECT_TRUE(otherPage->evaluatedScripts().empty());
}

TEST_F(BrowserTest, PagesOfOtherHostsLearnTheVersionButNotTheUser)
{
    logIn("小明");
    for (const std::string page : {"http://example.test/page.html", "http://127.0.0.1:18080.example.test/page.html"}) {
        auto browser = open(page);
        browser->webView->pageRunPrompt(prompt("getUserInfo"));
        EXPECT_TRUE(scripts(*browser).empty()) << page;
        EXPECT_TRUE(UIAlertView::visibleAlerts().empty()) << page;
        browser->webView->pageRunPrompt(prompt("getLMVersion"));
        EXPECT_EQ(lastAnswer(*browser)["cmd"], "getLMVersion") << page;
    }
}

TEST_F(BrowserTest, ToolbarAndTitleFollowThePage)
{
    auto browser = open(kServicePage);
    EXPECT_EQ(browser->webView->request().cachePolicy, URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(browser->webView->request().timeoutInterval, 20);
    EXPECT_EQ(browser->titleLab->text(), "活动 activity.html");
    EXPECT_FALSE(browser->forwardButton->isEnabled()); // nothing to go back to
    EXPECT_FALSE(browser->backButton->isEnabled());

    browser->webView->followLink(kNextPage);
    RunLoop::main().advance(seconds(0.01));
    EXPECT_TRUE(browser->forwardButton->isEnabled());
    EXPECT_EQ(browser->titleLab->text(), "活动 next.html");

    uitest::tap(*uitest::findByTag(*browser->view(), BrowserViewController::kGoBackTag));
    RunLoop::main().advance(seconds(0.01));
    EXPECT_EQ(browser->webView->request().url, kServicePage);
    EXPECT_TRUE(browser->backButton->isEnabled());

    uitest::tap(*uitest::findByTag(*browser->view(), BrowserViewController::kGoForwardTag));
    RunLoop::main().advance(seconds(0.01));
    EXPECT_EQ(browser->webView->request().url, kNextPage);

    const size_t titlesAsked = browser->webView->evaluatedScripts().size();
    uitest::tap(*uitest::findByTag(*browser->view(), BrowserViewController::kReloadTag));
    RunLoop::main().advance(seconds(0.01));
    EXPECT_EQ(browser->webView->evaluatedScripts().size(), titlesAsked + 1); // loaded again
    EXPECT_EQ(browser->webView->request().url, kNextPage);
}

TEST_F(BrowserTest, TheSpinnerShowsForPagesButNotForBlankOrOwnSchemeLoads)
{
    auto browser = open(kServicePage);
    const std::pair<std::string, bool> cases[] = {
        {"about:blank", false},
        {"lumora://127.0.0.1:18080/?action=openLive", false},
        {"http://x.test/?next=lumora%3A%2F%2Fhome", false},
        {kNextPage, true},
    };
    for (const auto& [address, spins] : cases) {
        EXPECT_TRUE(browser->webViewShouldStartLoadWithRequest(browser->webView.get(), {address},
                                                               UIWebViewNavigationTypeLinkClicked));
        EXPECT_EQ(!browser->activityView->isHidden(), spins) << address;
        EXPECT_EQ(browser->activityView->isAnimating(), spins) << address;
    }
    browser->webView->followLink("http://127.0.0.1:18080/missing.html");
    RunLoop::main().advance(seconds(0.01));
    EXPECT_TRUE(browser->activityView->isHidden()); // a failed load stops it too
    EXPECT_EQ(browser->titleLab->text(), "活动 activity.html");
}

TEST_F(BrowserTest, PageAlertsShowNothingAndConfirmsWaitForTheAnswer)
{
    auto browser = open(kServicePage);
    browser->webView->pageRunAlert("hello");
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());

    for (const auto& [button, answer] : {std::pair{"取消", false}, std::pair{"确定", true}}) {
        RunLoop::main().post([this, button = std::string(button)] {
            window->layoutIfNeeded();
            auto alerts = UIAlertView::visibleAlerts();
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts.front()->message(), "删除吗？");
            uitest::tap(*uitest::findByText(*alerts.front(), button));
        });
        EXPECT_EQ(browser->webView->pageRunConfirm("删除吗？"), answer) << button;
        EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
    }
}

TEST_F(BrowserTest, BackLeavesTheNavigationAndTheScreenRenders)
{
    auto browser = open(kServicePage);
    window->layoutIfNeeded();
    const auto png = std::filesystem::temp_directory_path() / "lumora-browser.png";
    EXPECT_TRUE(ViewRenderer::renderToPNG(*window, png.string()));

    uitest::tapAt(*browser->view(), CGPointMake(27, 22));
    RunLoop::main().advance(seconds(0.35));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

} // namespace
