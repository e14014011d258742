#include "shell/app/BrowserViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Accessibility.h"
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
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/PageScript.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/ui/DrawnDark.h"
#include "tests/testkit/KeepRender.h"
#include "tests/platform/net/RawServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>

namespace {

using namespace lumora;
using nlohmann::json;

std::string prompt(const std::string& method, const std::string& args = "")
{
    return "native://mobile?method='" + method + "'&args='" + args + "'";
}

constexpr auto kPageWait = std::chrono::seconds(30); // a bound for loaded machines, not a sleep

// A service page: its title names the file, and `run` keeps what the client hands it.
std::string servicePage(const std::string& file)
{
    // The array is made anew with each load of the page, so the answers a test reads belong to the
    // page now shown. The title must go on beginning with 活动, since waitForPage takes that as the
    // sign that it was read.
    return "<html><head><title>活动 " + file + "</title><script>window.answers = []; "
           "function run(text) { window.answers.push(text); }</script></head>"
           "<body style='margin:0;font-size:32px'>活动页面</body></html>";
}

// The browser pushed on the drawer's bar-less centre navigation, its pages served on loopback
// as the service's web root.
class BrowserTest : public testing::Test {
protected:
    // The order matters: the routes are registered before the server starts, and root() is used
    // only once it runs. The web root has to be in place before a browser opens, because the
    // browser tells the service's own pages from other hosts' pages. A false result from apply is
    // the success here.
    void SetUp() override
    {
        // Makes the handler of one page. The inner lambda holds `file` by value, since it is
        // called long after this call has returned.
        auto page = [this](const std::string& file) {
            return [this, file](const httplib::Request&, httplib::Response& res) {
                ++requests;
                res.set_content(servicePage(file), "text/html; charset=utf-8");
            };
        };
        server.server.Get("/static/html/activity.html", page("activity.html"));
        server.server.Get("/static/html/next.html", page("next.html"));
        server.start();
        ASSERT_FALSE(ClientConfig::apply("webRoot = " + server.root()));
        servicePageURL = server.root() + "static/html/activity.html";
        nextPageURL = server.root() + "static/html/next.html";
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    // Later tests in the same process share these singletons: a user left logged in here would
    // turn their login question into an answer.
    void TearDown() override
    {
        ASSERT_FALSE(ClientConfig::reload());
        UserInfo::sharedInstance().clear();
        ServerInfo::sharedInstance().clear();
    }

    // Fits only pages whose title begins with 活动; for another page the wait would run its full 30
    // seconds and fail. Tests that look at the screen before its page is there, or whose address
    // is refused, push the browser themselves.
    std::shared_ptr<BrowserViewController> open(const std::string& url)
    {
        auto browser = std::make_shared<BrowserViewController>(url);
        navigation->pushViewController(browser, false);
        RunLoop::main().advance(seconds(0.01));
        waitForPage(*browser);
        return browser;
    }
    // Loaded, and its title read (a service page's title begins 活动).
    static void waitForPage(BrowserViewController& browser)
    {
        // Not loading is no proof by itself, as a view that has not begun its load may report the
        // same; hence the address must be set as well. The title is asked for separately, because
        // it is read from the page without waiting and arrives on a later turn.
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] {
                return browser.webView->request().url != "" && !browser.webView->isLoading() &&
                       browser.activityView->isHidden() && browser.titleLab->text().starts_with("活动");
            },
            kPageWait));
    }
    // Writes the singletons directly, with no request to a service. The session id is kept in
    // ServerInfo and not in UserInfo, yet both end up in one getUserInfo answer.
    static void logIn(const std::string& nickName)
    {
        UserInfo& user = UserInfo::sharedInstance();
        user.isLogin = true;
        user.userId = "2002";
        user.userName = "star2002";
        user.nickName = nickName;
        ServerInfo::sharedInstance().sessionid = "sess-1";
    }
    // The page raises a prompt with `text`; what the prompt answered the page.
    static std::string raisePrompt(UIWebView& page, const std::string& text)
    {
        // Dumping the text as JSON makes it a quoted script literal, so quotes, backslashes and
        // line breaks in it reach prompt() unchanged.
        return page.stringByEvaluatingJavaScriptFromString("prompt(" + json(text).dump() + ")");
    }
    // The texts the client handed the page's `run`.
    static std::vector<std::string> answers(UIWebView& page)
    {
        // The script's result comes back as a string, so the array travels as JSON. Its elements
        // are strings that hold JSON themselves: this undoes the outer layer, lastAnswer the inner
        // one.
        return json::parse(page.stringByEvaluatingJavaScriptFromString("JSON.stringify(window.answers)"))
            .get<std::vector<std::string>>();
    }
    // Null when `run` was not called. Text that is no JSON gives a discarded value instead of an
    // exception, so comparing it with the expected answer fails the test in the ordinary way.
    static json lastAnswer(UIWebView& page)
    {
        auto runs = answers(page);
        return runs.empty() ? json(nullptr) : json::parse(runs.back(), nullptr, false);
    }

    // Declared first and so destroyed last: the fixture lets go of the window and navigation
    // before the server their pages come from.
    LoopbackServer server;
    // Atomic because the server's handlers count on their own threads while the test reads it on
    // the main one.
    std::atomic<int> requests = 0;
    std::string servicePageURL, nextPageURL;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    // The plain controller at the bottom stays when a browser is popped, so going back leaves a
    // count of 1.
    std::shared_ptr<UINavigationController> navigation =
        std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
};

TEST_F(BrowserTest, PagesLearnTheVersionWhetherThePromptIsEncodedOrNot)
{
    auto browser = open(servicePageURL);
    const json version = {{"cmd", "getLMVersion"}, {"data", {{"version", "1.1.0"}, {"pId", "2"}, {"webVersion", "1"}}}};
    // Plain, percent-encoded as a whole, and with arguments the method has no use for: the three
    // must give the same answer.
    for (const std::string& text : {prompt("getLMVersion"), URLEncoder::encode(prompt("getLMVersion")),
                                    prompt("getLMVersion", "{\"a\":1}")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(raisePrompt(*browser->webView, text), ""); // the dialog's own answer
        EXPECT_EQ(lastAnswer(*browser->webView), version);
        EXPECT_EQ(browser->methodStr, "getLMVersion");
    }
    // The three answers are equal, so the last one alone could be left over from an earlier
    // prompt; the count shows that each prompt got its own.
    EXPECT_EQ(answers(*browser->webView).size(), 3u);
}

TEST_F(BrowserTest, TheUsersAnswerStaysOneStringWhateverTheNicknameHolds)
{
    const std::string nickName = "a'b\\c\nd\u2028e\r'); alert(1); ('";
    logIn(nickName);
    auto browser = open(servicePageURL);
    raisePrompt(*browser->webView, prompt("getUserInfo"));
    EXPECT_EQ(lastAnswer(*browser->webView), (json{{"cmd", "userInfo"},
                                          {"data",
                                           {{"userId", "2002"},
                                            {"userName", "star2002"},
                                            {"nickName", nickName},
                                            {"sessionId", "sess-1"},
                                            {"pId", "2"}}}}));
}

TEST_F(BrowserTest, ScriptLiteralsEscapeWhatWouldEndOrBreakThem)
{
    // The tab becomes \x09, and as \x takes exactly two digits in script, the 4 after it stays a
    // character of its own. The last text is given its length, 3 + 1 + 3 = 7, since a string built
    // from the bare literal would stop at the NUL. Chinese characters pass through as they are.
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
    auto browser = open(servicePageURL);
    const void* asker = nullptr;
    int asked = 0;
    // The observer is registered under the address of a local variable and captures locals by
    // reference, so it has to be removed before the test returns.
    NotificationCenter::defaultCenter().addObserver(&asked, [&](const Notification& note) {
        ++asked;
        asker = note.object.identity();
    }, LUMORANEEDLOGIN);

    raisePrompt(*browser->webView, prompt("getUserInfo"));
    ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
    auto question = UIAlertView::visibleAlerts().front();
    EXPECT_EQ(question->title(), "提示");
    EXPECT_EQ(question->message(), "此操作需要登录，确定要登录吗？");
    // The alert is laid out first, so that its buttons have the frames the tap aims at.
    window->layoutIfNeeded();
    uitest::tap(*uitest::findByText(*question, "取消"));
    EXPECT_EQ(asked, 0);

    // The cancelled question is gone, so the page has to ask again; this time the consent posts
    // one notification, with the browser as its object.
    raisePrompt(*browser->webView, prompt("getUserInfo"));
    window->layoutIfNeeded();
    uitest::tap(*uitest::findByText(*UIAlertView::visibleAlerts().front(), "确定"));
    NotificationCenter::defaultCenter().removeObserver(&asked);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(asker, browser.get());
    // Consent to log in is not yet an answer: the page hears nothing until the login is done and
    // loginReloadData runs.
    EXPECT_TRUE(answers(*browser->webView).empty());

    logIn("小明");
    browser->loginReloadData();
    EXPECT_EQ(lastAnswer(*browser->webView)["data"]["nickName"], "小明");
}

TEST_F(BrowserTest, MalformedPromptsAreIgnored)
{
    auto browser = open(servicePageURL);
    // In order: empty, another text, a method without a value, args missing, the method unquoted,
    // the args' closing quote missing twice, the args' mark standing before the method, and an
    // encoded text that ends in a broken escape.
    for (const std::string text : {"", "hello", "native://mobile?method=", "native://mobile?method='getLMVersion'",
                                   "native://mobile?method=getLMVersion&args=''", "native://mobile?method='getLMVersion'&args='",
                                   "native://mobile?method='getLMVersion'&args='x", "'&args='native://mobile?method='getLMVersion'",
                                   "native%3A%2F%2Fmobile%3Fmethod%3D%27getLMVersion%ZZ"}) {
        EXPECT_EQ(raisePrompt(*browser->webView, text), "") << text;
    }
    EXPECT_TRUE(answers(*browser->webView).empty());
    // The method is not noted either, so a later login finds no request of a malformed prompt to
    // answer.
    EXPECT_TRUE(browser->methodStr.empty());
}

TEST_F(BrowserTest, OnlyPromptsOfItsOwnPageAreAnswered)
{
    logIn("小明");
    auto browser = open(servicePageURL);
    auto otherPage = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 200)); // a room's chat page, say
    // Loads the very address the browser shows, so the two pages differ only in the view they live
    // in. A check by address would take this prompt for the browser's own.
    otherPage->loadRequest({servicePageURL});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return otherPage->request().url == servicePageURL && !otherPage->isLoading(); },
                                         kPageWait));
    std::vector<const UIWebView*> raisedBy;
    NotificationCenter::defaultCenter().addObserver(&raisedBy, [&](const Notification& note) {
        raisedBy.push_back(JavaScriptAlert::promptingWebView(note));
    }, JavaScriptPromptNotification);

    EXPECT_EQ(raisePrompt(*otherPage, prompt("getUserInfo")), "");
    NotificationCenter::defaultCenter().removeObserver(&raisedBy);
    // Proves that the prompt was announced, and from which view; without this, the empty answers
    // below could just mean that no prompt was raised.
    EXPECT_EQ(raisedBy, std::vector<const UIWebView*>{otherPage.get()});
    EXPECT_TRUE(answers(*browser->webView).empty());
    EXPECT_TRUE(answers(*otherPage).empty());
}

TEST_F(BrowserTest, PagesOfOtherHostsLearnTheVersionButNotTheUser)
{
    // With a user logged in, only the page's host can be the reason that no answer comes.
    logIn("小明");
    // The same page from another host: loopback by another name.
    auto browser = open("http://localhost:" + std::to_string(server.port()) + "/static/html/activity.html");
    raisePrompt(*browser->webView, prompt("getUserInfo"));
    EXPECT_TRUE(answers(*browser->webView).empty());
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
    // The version is answered on the same page, which shows that its prompts do reach the browser
    // and that the silence above was a refusal.
    raisePrompt(*browser->webView, prompt("getLMVersion"));
    EXPECT_EQ(lastAnswer(*browser->webView)["cmd"], "getLMVersion");
}

TEST_F(BrowserTest, ToolbarAndTitleFollowThePage)
{
    auto browser = open(servicePageURL);
    EXPECT_EQ(browser->webView->request().cachePolicy, URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(browser->webView->request().timeoutInterval, 20);
    EXPECT_EQ(browser->titleLab->text(), "活动 activity.html");
    // forwardButton is enabled when there is a page to go back to, and backButton when there is
    // one to go forward to. So following the link enables the first, and going back enables the
    // second.
    EXPECT_FALSE(browser->forwardButton->isEnabled()); // nothing to go back to
    EXPECT_FALSE(browser->backButton->isEnabled());

    browser->webView->stringByEvaluatingJavaScriptFromString("location.href = " + json(nextPageURL).dump());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return browser->titleLab->text() == "活动 next.html"; }, kPageWait));
    EXPECT_TRUE(browser->forwardButton->isEnabled());
    EXPECT_EQ(browser->titleLab->text(), "活动 next.html");

    uitest::tap(*uitest::findByTag(*browser->view(), BrowserViewController::kGoBackTag));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return browser->titleLab->text() == "活动 activity.html"; }, kPageWait));
    EXPECT_EQ(browser->webView->request().url, servicePageURL);
    EXPECT_TRUE(browser->backButton->isEnabled());

    uitest::tap(*uitest::findByTag(*browser->view(), BrowserViewController::kGoForwardTag));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return browser->titleLab->text() == "活动 next.html"; }, kPageWait));
    EXPECT_EQ(browser->webView->request().url, nextPageURL);

    // Taken before the tap, because the wait asks for exactly one request more. Only the two page
    // routes count, so another request of the engine, such as for an icon, does not disturb the
    // sum.
    const int served = requests;
    uitest::tap(*uitest::findByTag(*browser->view(), BrowserViewController::kReloadTag));
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return requests == served + 1; }, kPageWait)); // loaded again
    waitForPage(*browser);
    EXPECT_EQ(browser->webView->request().url, nextPageURL);
}

// The page is read and answered without a wait: its process may be dying, or a new one starting,
// and a wait would hold every frame meanwhile. No loop runs inside; the title and the answer come
// on later turns.
TEST_F(BrowserTest, ThePageIsReadAndAnsweredWithoutWaitingForIt)
{
    logIn("小明");
    auto browser = open(servicePageURL);
    // Emptied so that the title seen further down can only come from the read that
    // webViewDidFinishLoad starts.
    browser->titleLab->setText("");
    // Stands in for a prompt raised earlier: loginReloadData answers the method noted here.
    browser->methodStr = "getUserInfo";
    // A wait inside the call would have to turn the loop and so raise this counter; an equal value
    // before and after means that the call returned at once. It is read afresh before the second
    // call.
    uint64_t turns = RunLoop::main().outsideTurns();
    browser->webViewDidFinishLoad(browser->webView.get());
    EXPECT_EQ(RunLoop::main().outsideTurns(), turns) << "the title's read waited";
    turns = RunLoop::main().outsideTurns();
    browser->loginReloadData();
    EXPECT_EQ(RunLoop::main().outsideTurns(), turns) << "the answer waited";
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return browser->titleLab->text() == "活动 activity.html"; }, kPageWait));
    EXPECT_EQ(lastAnswer(*browser->webView)["data"]["nickName"], "小明");
}

TEST_F(BrowserTest, TheSpinnerShowsForPagesButNotForBlankOrOwnSchemeLoads)
{
    // Not through open(), which returns only after the spinner has gone.
    auto browser = std::make_shared<BrowserViewController>(servicePageURL);
    navigation->pushViewController(browser, false);
    EXPECT_FALSE(browser->activityView->isHidden()) << "from the page asked for on, before the engine says a word";
    EXPECT_EQ(accessibilityLabel(*browser->activityView), BrowserViewController::kLoadingText);
    RunLoop::main().advance(seconds(0.01));
    waitForPage(*browser);
    const std::pair<std::string, bool> cases[] = {
        {"about:blank", false},
        {"lumora://127.0.0.1:18080/?action=openLive", false},
        {"http://x.test/?next=lumora%3A%2F%2Fhome", false},
        {nextPageURL, true},
    };
    for (const auto& [address, spins] : cases) {
        // The delegate is asked directly, without a load. It allows all four addresses, so the
        // spinner's state is the only difference between them.
        EXPECT_TRUE(browser->webViewShouldStartLoadWithRequest(browser->webView.get(), {address},
                                                               UIWebViewNavigationTypeLinkClicked));
        EXPECT_EQ(!browser->activityView->isHidden(), spins) << address;
        EXPECT_EQ(browser->activityView->isAnimating(), spins) << address;
    }
    // Nothing listens on this port, so the load fails. The last case left the spinner turning, so
    // the wait below cannot pass before something stops it.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(RawServer::unusedPort()) + "/missing.html";
    browser->webView->stringByEvaluatingJavaScriptFromString("location.href = " + json(nowhere).dump());
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !browser->activityView->isAnimating(); }, kPageWait));
    EXPECT_TRUE(browser->activityView->isHidden()); // a failed load stops it too
    EXPECT_EQ(browser->titleLab->text(), "活动 activity.html");
}

// A banner of the service may name any address: only web pages open, anything else is refused
// with a message and nothing of it shows.
TEST_F(BrowserTest, AnAddressThatIsNoWebPageIsRefusedWithAMessage)
{
    for (const char* address : {"file:///etc/passwd", "data:text/html,<title>data</title>root:x:0:0",
                                "javascript:document.title='x'"}) {
        SCOPED_TRACE(address);
        auto browser = std::make_shared<BrowserViewController>(address);
        navigation->pushViewController(browser, false);
        RunLoop::main().advance(seconds(0.01));
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] { return uitest::findByText(*browser->view(), BrowserViewController::kRefusedAddressText) != nullptr; }, kPageWait));
        // The address was not even handed to the web view: its request is still the empty one.
        EXPECT_EQ(browser->webView->request().url, "");
        EXPECT_EQ(browser->webView->stringByEvaluatingJavaScriptFromString("document.body ? document.body.innerText : ''"), "");
        EXPECT_TRUE(browser->activityView->isHidden());
        // Takes the refused screen away, so that the next address starts again from the plain
        // controller.
        navigation->popViewControllerAnimated(false);
    }
}

// A link the user taps in a page to what is no web page says so the same way, be it inline data,
// which the engine asks about, or his files, which the engine keeps the page from on its own.
TEST_F(BrowserTest, ATappedLinkThatIsNoWebPageIsRefusedWithAMessage)
{
    auto browser = open(servicePageURL);
    int shown = 0;
    for (const char* address : {"file:///etc/passwd", "data:text/html,<title>data</title>"}) {
        SCOPED_TRACE(address);
        // A title of its own for each round lets the wait below tell the new page from the one
        // before it.
        const std::string title = "链接 " + std::to_string(++shown);
        // The link is a block 200 high on a page without margins, so the point (50, 50) lies on
        // it. The service page's address serves as the base, which makes this a page of the
        // service.
        browser->webView->loadHTMLString("<title>" + title + "</title><body style='margin:0'><a href='" + address +
                                             "' style='display:block;height:200px'>打开</a></body>",
                                         servicePageURL);
        // The title can be there before the page is laid out, so the wait also asks which element
        // lies under the point to be tapped.
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                return browser->titleLab->text() == title &&
                       browser->webView->stringByEvaluatingJavaScriptFromString(
                           "String(document.elementFromPoint(50, 50).tagName)") == "A";
            },
            kPageWait));
        uitest::tapAt(*browser->webView, CGPointMake(50, 50));
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] { return uitest::findByText(*browser->view(), BrowserViewController::kRefusedAddressText) != nullptr; }, kPageWait));
        RunLoop::main().advance(seconds(0.35)); // the message has faded in
        keepRender(*window, "BrowserTappedLinkRefused" + std::to_string(shown) + ".png");
        // The region is 320 by 100 pixels, 32000 in all, so the box must darken almost a third of
        // it.
        EXPECT_GT(darkPixels(*ViewRenderer::render(*window), 160, 520, 480, 620), 10000); // its box, mid-screen
        // The refusal leaves the user on the page he tapped in.
        EXPECT_EQ(browser->webView->stringByEvaluatingJavaScriptFromString("document.title"), title);
        // Were the first message still up, the next round would find its text before the second
        // link had been refused.
        RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds + 1)); // the message leaves
    }
}

// The page asks and its script waits; the question is answered from the loop, as a user taps.
TEST_F(BrowserTest, PageAlertsShowNothingAndConfirmsAreAnsweredByTheTappedButton)
{
    auto browser = open(servicePageURL);
    // This call waits for the script, so it could not return here if an alert kept the page
    // waiting for a tap.
    browser->webView->stringByEvaluatingJavaScriptFromString("alert('hello')");
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());

    for (const char* button : {"取消", "确定"}) {
        // Started without waiting for a result: confirm() holds the script until a button is
        // tapped, and the tap comes from this same thread further down.
        browser->webView->evaluateJavaScript("run(String(confirm('删除吗？')))");
        ASSERT_TRUE(RunLoop::main().runUntil([] { return !UIAlertView::visibleAlerts().empty(); }, kPageWait));
        auto question = UIAlertView::visibleAlerts().front();
        EXPECT_EQ(question->message(), "删除吗？");
        window->layoutIfNeeded();
        // 取消 makes confirm() return false and 确定 true, which the page reports through `run` in the
        // order of the taps.
        uitest::tap(*uitest::findByText(*question, button));
        EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
    }
    EXPECT_EQ(answers(*browser->webView), (std::vector<std::string>{"false", "true"}));
}

// Only the page that asked hears the answer; a page that goes takes its question down with it.
TEST_F(BrowserTest, AQuestionLeavesWithThePageThatAskedIt)
{
    auto browser = open(servicePageURL);
    auto otherPage = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 200)); // a room's chat page, say
    otherPage->loadRequest({servicePageURL});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return otherPage->request().url == servicePageURL && !otherPage->isLoading(); },
                                         kPageWait));
    otherPage->evaluateJavaScript("run(String(confirm('删除吗？')))");
    ASSERT_TRUE(RunLoop::main().runUntil([] { return !UIAlertView::visibleAlerts().empty(); }, kPageWait));

    // Drops the test's reference to the page while its script is still waiting in confirm(); no
    // button is tapped, and the question has to go by itself.
    otherPage.reset();
    EXPECT_TRUE(RunLoop::main().runUntil([] { return UIAlertView::visibleAlerts().empty(); }, std::chrono::seconds(1)));
    // The browser shows the same address, yet the other page's question leaves no answer in it.
    EXPECT_TRUE(answers(*browser->webView).empty());
}

TEST_F(BrowserTest, BackLeavesTheNavigationAndTheScreenRenders)
{
    auto browser = open(servicePageURL);
    window->layoutIfNeeded();
    // The page's text under the title bar, in pixels at 2x; the page's lower part is blank.
    EXPECT_TRUE(comesDrawnDark(*window, 0, 88, 400, 88 + 80, 500));
    const auto png = std::filesystem::temp_directory_path() / "lumora-browser.png";
    EXPECT_TRUE(ViewRenderer::renderToPNG(*window, png.string()));
    auto shown = ViewRenderer::render(*window);
    // The rows from 300 to 700 lie below the page's one line of text, so a dark pixel here would
    // be something drawn over the page.
    EXPECT_EQ(darkPixels(*shown, 0, 300, 640, 700), 0);

    // In points, so it falls inside the title bar, which ends at 44 points or 88 pixels.
    uitest::tapAt(*browser->view(), CGPointMake(27, 22));
    // Time for the pop's animation to end before the controllers are counted.
    RunLoop::main().advance(seconds(0.35));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

} // namespace
