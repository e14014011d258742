#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/web/UIWebView.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/net/RawServer.h"
#include "tests/platform/ui/AdvanceWithTurns.h"
#include "tests/platform/ui/DrawnDark.h"
#include "tests/platform/ui/WebLoadRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace lumora;

namespace {

using Log = LoadCalls;
using Recorder = WebLoadRecorder;

const std::string kTextPage = "<html><head><title>第一页</title></head>"
                              "<body style='margin:0;font-size:40px'>中文页面</body></html>";

struct WebViewFixture : testing::Test {
    LoopbackServer server;
    std::shared_ptr<UIWebView> web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    void SetUp() override
    {
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return web->hasEngine(); }, kPageWait));
        web->setDelegate(recorder);
        auto page = [](std::string html) {
            return [html](const httplib::Request&, httplib::Response& res) { res.set_content(html, "text/html; charset=utf-8"); };
        };
        server.server.Get("/a", page(kTextPage));
        server.server.Get("/b", page("<title>B</title><a id=next href='/a'>a</a>"));
        server.server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            server.holdUntilReleased();
            res.set_content("late", "text/html");
        });
        server.start();
    }
    void TearDown() override { UIWebView::setPageDialogHooks({}); }

    std::string url(const std::string& path) const { return server.root() + path; }
    // Loads and waits for the load's end; the delegate's calls on the way.
    Log load(const std::string& address, double timeout = 60)
    {
        recorder->take();
        web->loadRequest({address, URLRequestCachePolicy::ReloadIgnoringLocalCacheData, timeout});
        settle();
        return recorder->take();
    }
    void settle()
    {
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return recorder->settled(); }, kPageWait)) << testing::PrintToString(recorder->log);
    }
    std::string eval(const std::string& script) { return web->stringByEvaluatingJavaScriptFromString(script); }
    // The pages' questions go to `asked`, unanswered.
    static void keepQuestionsIn(std::shared_ptr<PageQuestion>& asked)
    {
        UIWebView::setPageDialogHooks({.alert = {}, .prompt = {}, .confirm = [&asked](UIWebView&, std::shared_ptr<PageQuestion> q) {
            asked = std::move(q);
        }});
    }
};

TEST_F(WebViewFixture, ALoadedPageIsDrawnWithItsChineseText)
{
    EXPECT_EQ(load(url("a"), 20), (Log{"should " + url("a") + " 5", "start", "finish"}));
    EXPECT_TRUE(recorder->loadingWhenStarted);
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->request().timeoutInterval, 20);
    EXPECT_EQ(web->request().cachePolicy, URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(eval("document.title"), "第一页");

    // The page is laid out in points: 320 wide, as the view.
    EXPECT_EQ(eval("window.innerWidth"), "320");
    EXPECT_TRUE(comesDrawnDark(*web, 0, 0, 320, 110, 1000)) << "four characters of 40 points, at 2x";
    auto image = ViewRenderer::render(*web);
    ASSERT_TRUE(image);
    EXPECT_EQ(darkPixels(*image, 0, 200, 640, 480), 0);
    ViewRenderer::renderToPNG(*web, (std::filesystem::temp_directory_path() / "lumora-webview.png").string());

    // At one pixel a point the same page takes a quarter of the pixels, in the same place.
    auto small = ViewRenderer::render(*web, 1);
    EXPECT_NEAR(darkPixels(*small, 0, 0, 160, 55), darkPixels(*image, 0, 0, 320, 110) / 4.0,
                darkPixels(*image, 0, 0, 320, 110) / 8.0);
    EXPECT_EQ(darkPixels(*small, 0, 100, 320, 240), 0);
}

// Scripts answer as text, whether waited for or heard later; a view that has loaded nothing has
// no page to run them in.
TEST_F(WebViewFixture, ScriptsAnswerAsText)
{
    web->loadHTMLString("<body><p id=p>段落</p></body>");
    settle();
    EXPECT_EQ(web->request().url, "about:blank");
    const std::pair<const char*, const char*> cases[] = {
        {"1 + 2", "3"},
        {"'中文' + 'ok'", "中文ok"},
        {"document.getElementById('p').innerText", "段落"},
        {"true", "true"},
        {"undefined", ""},
        {"null", ""},
        {"throw new Error('x')", ""},
        {"(", ""}, // does not parse
        {"javascript:document.body.dataset.x = 'set'", "set"}, // a label, as pages are sent scripts
    };
    for (const auto& [script, answer] : cases) {
        EXPECT_EQ(eval(script), answer) << script;
        std::optional<std::string> heard;
        web->evaluateJavaScript(script, [&](const std::string& result) { heard = result; });
        EXPECT_FALSE(heard) << "told before the page ran it";
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return heard.has_value(); }, kPageWait));
        EXPECT_EQ(heard, answer) << script;
    }
    UIWebView blank(CGRectMake(0, 0, 320, 240));
    std::optional<std::string> heard;
    blank.evaluateJavaScript("1 + 2", [&](const std::string& result) { heard = result; });
    EXPECT_FALSE(heard);
    RunLoop::main().runPending();
    EXPECT_EQ(heard, "") << "no page to run it in";
}

TEST_F(WebViewFixture, RefusedAndFailedLoadsLeaveThePageAsItWas)
{
    load(url("b"));
    recorder->refused = {url("a")};
    eval("document.getElementById('next').click()");
    RunLoop::main().runUntil([&] { return !recorder->log.empty(); }, kPageWait);
    RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(recorder->take(), (Log{"should " + url("a") + " 0"})); // a link, refused: nothing else
    EXPECT_EQ(eval("document.title"), "B");

    const std::string nowhere = "http://127.0.0.1:" + std::to_string(RawServer::unusedPort()) + "/";
    EXPECT_EQ(load(nowhere), (Log{"should " + nowhere + " 5", "start", "fail -1004"}));
    EXPECT_EQ(web->request().url, url("b"));
    EXPECT_EQ(eval("document.title"), "B");
}

// Only web pages open: an address naming the user's files, inline data or script is refused
// when it is loaded, and the page shown stays.
TEST_F(WebViewFixture, AddressesThatAreNoWebPageAreRefused)
{
    const std::string kAddresses[] = {
        "file:///etc/passwd",
        "data:text/html,<title>data</title>",
        "javascript:document.title='script'",
        " FILE:///etc/passwd",
        "jav\tascript:document.title='script'",
    };
    load(url("b"));
    for (const std::string& address : kAddresses) {
        SCOPED_TRACE(address);
        EXPECT_EQ(load(address), (Log{"refuse " + address}));
        EXPECT_EQ(web->request().url, url("b"));
        EXPECT_EQ(eval("document.title"), "B");
    }
    // An HTML string may not take the user's files as its base.
    recorder->take();
    web->loadHTMLString("<title>based</title>", "file:///etc/");
    settle();
    EXPECT_EQ(recorder->take(), (Log{"refuse file:///etc/"}));
}

// A page's own refused loads go nowhere and say nothing: a link naming script runs its click
// handler only, frames of inline data, files or a marked blank page stay empty. A link the user
// taps to inline data or to his files is refused, and he hears of it.
TEST_F(WebViewFixture, OnlyARefusedAddressTheUserAskedForIsTold)
{
    const std::string kLinkStyle = "style='display:block;width:320px;height:100px'";
    const struct {
        std::string body;
        bool tapped;
        Log told;
        std::string title;
    } kCases[] = {
        {"<a " + kLinkStyle + " href='javascript:void(0)' onclick='document.title=\"clicked\"'>x</a>", true, {}, "clicked"},
        {"<a " + kLinkStyle + " href=\"javascript:document.title='script'\">x</a>", true, {}, "page"},
        // The engine itself keeps a web page's links from the user's files; the user still hears
        // of one he tapped, but not of one the page clicks or whose click it takes.
        {"<a " + kLinkStyle + " href='file:///etc/passwd'>x</a>", true, {"refuse file:///etc/passwd"}, "page"},
        {"<a id=f href='file:///etc/passwd'>x</a><script>document.getElementById('f').click()</script>", false, {}, "page"},
        {"<a " + kLinkStyle + " href='file:///etc/passwd' onclick='document.title=\"taken\"; return false'>x</a>", true,
         {}, "taken"},
        {"<a " + kLinkStyle + " href='data:text/html,<title>data</title>'>x</a>", true,
         {"refuse data:text/html,<title>data</title>"}, "page"},
        {"<iframe src='data:text/html,<p>frame</p>'></iframe>", false, {}, "page"},
        {"<iframe src='about:blank#x'></iframe>", false, {}, "page"},
        {"<iframe src='file:///etc/passwd'></iframe>", false, {}, "page"},
    };
    const std::string kMarker = "lumora://127.0.0.1/?action=marker";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        recorder->take();
        web->loadHTMLString("<title>page</title><body style='margin:0' onclick='document.body.dataset.tapped=1'>" +
                                c.body + "</body>",
                            url("b"));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->log.size() >= 3; }, kPageWait));
        EXPECT_EQ(recorder->take(), (Log{"should " + url("b") + " 5", "start", "finish"})); // after its frames
        if (c.tapped) {
            RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50)); // laid out
            uitest::tapAt(*web, CGPointMake(50, 25));
            // The page's own listener hears the click last, after the link's.
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return eval("document.body.dataset.tapped") == "1"; }, kPageWait));
        }
        // Then the page leaves for an app link: what it asked for before reaches the delegate first.
        eval("setTimeout(function () { location.href = '" + kMarker + "'; }, 0)");
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] { return !recorder->log.empty() && recorder->log.back().starts_with("should " + kMarker); }, kPageWait))
            << testing::PrintToString(recorder->log);
        Log calls = recorder->take();
        calls.pop_back();
        EXPECT_EQ(calls, c.told);
        EXPECT_EQ(eval("document.title"), c.title);
        EXPECT_EQ(web->request().url, url("b"));
    }
}

// The client's own links are the delegate's to act on; the page stays.
TEST_F(WebViewFixture, AnAppLinkGoesToTheDelegateAndIsNotLoaded)
{
    web->loadHTMLString("<title>links</title><a id=x href='lumora://127.0.0.1/?action=openLive'>x</a>", url("b"));
    settle();
    recorder->take();
    eval("document.getElementById('x').click()");
    RunLoop::main().runUntil([&] { return !recorder->log.empty(); }, kPageWait);
    RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(recorder->take(), (Log{"should lumora://127.0.0.1/?action=openLive 0"}));
    EXPECT_EQ(eval("document.title"), "links");
}

TEST_F(WebViewFixture, ALinkForAnotherWindowOpensInThisOne)
{
    web->loadHTMLString("<a id=x target=_blank href='" + url("a") + "'>a</a>", url("b"));
    settle();
    recorder->take();
    eval("document.getElementById('x').click()");
    settle();
    EXPECT_EQ(recorder->take(), (Log{"should " + url("a") + " 0", "start", "finish"}));
    EXPECT_EQ(eval("document.title"), "第一页");
}

TEST_F(WebViewFixture, HistoryGoesBackAndForwardAndReloads)
{
    load(url("a"));
    load(url("b"));
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());
    web->goBack();
    settle();
    EXPECT_EQ(recorder->take(), (Log{"should " + url("a") + " 2", "start", "finish"}));
    EXPECT_EQ(web->request().url, url("a"));
    EXPECT_TRUE(web->canGoForward());
    web->goForward();
    settle();
    EXPECT_EQ(recorder->take().front(), "should " + url("b") + " 2");
    web->reload();
    settle();
    EXPECT_EQ(recorder->take().front(), "should " + url("b") + " 3");
    EXPECT_EQ(eval("document.title"), "B");
}

TEST_F(WebViewFixture, APageThatNeverAnswersLeavesTheLoopServingAndStops)
{
    web->loadRequest({url("hang")});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->log.size() == 2; }, kPageWait)); // started
    bool timerRan = false;
    RunLoop::main().performAfter(seconds(0), this, "t", [&] { timerRan = true; });
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(200)));
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(web->isLoading());
    web->stopLoading();
    settle();
    EXPECT_EQ(recorder->take(), (Log{"should " + url("hang") + " 5", "start", "fail -999"}));
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewFixture, ARequestWithoutAnAnswerInItsTimeOutFails)
{
    web->loadRequest({url("hang"), URLRequestCachePolicy::UseProtocolCachePolicy, 5});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->log.size() == 2; }, kPageWait)); // started
    RunLoop::main().advance(seconds(4.9));
    EXPECT_TRUE(web->isLoading());
    RunLoop::main().advance(seconds(0.1));
    settle();
    EXPECT_EQ(recorder->take(), (Log{"should " + url("hang") + " 5", "start", "fail -1001"}));
}

TEST_F(WebViewFixture, DialogsReachTheHooksWithTheWebViewThatRaisedThem)
{
    auto other = std::make_shared<UIWebView>(CGRectMake(0, 0, 100, 100));
    for (auto& view : {web, other}) {
        view->loadHTMLString("<title>t</title>", "http://127.0.0.1/");
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !view->isLoading() && view->request().url == "http://127.0.0.1/"; }, kPageWait));
    }
    // Nobody answers: a prompt gives null, a confirm false.
    EXPECT_EQ(eval("String(prompt('p'))"), "null");
    EXPECT_EQ(eval("String(confirm('c'))"), "false");

    std::vector<std::pair<UIWebView*, std::string>> seen;
    UIWebView::setPageDialogHooks({
        [&](UIWebView& w, const std::string& m) { seen.emplace_back(&w, "alert " + m); },
        [&](UIWebView& w, const std::string& p, const std::string& d) {
            seen.emplace_back(&w, "prompt " + p + " " + d);
            return &w == web.get() ? std::string("对 web") : std::string("to other");
        },
        [&](UIWebView& w, std::shared_ptr<PageQuestion> question) {
            seen.emplace_back(&w, "confirm " + question->message());
            question->answer(true);
        },
    });
    EXPECT_EQ(eval("prompt(\"native://mobile?method='getLMVersion'&args=''\", 'd')"), "对 web");
    EXPECT_EQ(other->stringByEvaluatingJavaScriptFromString("prompt('q')"), "to other");
    EXPECT_EQ(other->stringByEvaluatingJavaScriptFromString("String(confirm('sure?'))"), "true");
    eval("alert('hi')");
    EXPECT_EQ(seen, (std::vector<std::pair<UIWebView*, std::string>>{
                        {web.get(), "prompt native://mobile?method='getLMVersion'&args='' d"},
                        {other.get(), "prompt q "},
                        {other.get(), "confirm sure?"},
                        {web.get(), "alert hi"},
                    }));
}

// A confirm the page asks is answered later, from the loop: the page's script waits, the loop
// serves everything else meanwhile, and the page goes on with the answer.
TEST_F(WebViewFixture, AQuestionIsAnsweredLaterWhileTheLoopRuns)
{
    web->loadHTMLString("<title>t</title>", "http://127.0.0.1/");
    settle();
    for (const bool yes : {true, false}) {
        std::shared_ptr<PageQuestion> asked;
        UIWebView::setPageDialogHooks({.alert = {}, .prompt = {}, .confirm = [&](UIWebView&, std::shared_ptr<PageQuestion> q) {
            asked = std::move(q);
        }});
        web->evaluateJavaScript("document.title = 'said ' + confirm('删除吗？')");
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return asked != nullptr; }, kPageWait));
        EXPECT_EQ(asked->message(), "删除吗？");
        bool served = false;
        RunLoop::main().post([&] { served = true; });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(eval("document.title"), ""); // the page waits: no answer, and no wait for one
        EXPECT_LT(std::chrono::steady_clock::now() - start, UIWebView::kScriptTimeout);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return served; }, std::chrono::seconds(1)));
        advanceWithTurns(UIWebView::kHangPatience * 2); // its process waits for us: not hung
        EXPECT_TRUE(asked->isOpen());

        asked->answer(yes);
        asked->answer(!yes); // the first answer counts
        EXPECT_FALSE(asked->isOpen());
        EXPECT_EQ(eval("document.title"), yes ? "said true" : "said false");
    }
}

// A question raised by a script the program runs itself is answered later as well: the run
// gives its empty answer as soon as the page asks, without waiting out the script's time.
TEST_F(WebViewFixture, AQuestionRaisedByTheProgramsOwnScriptDoesNotHoldTheLoop)
{
    web->loadHTMLString("<title>t</title>", "http://127.0.0.1/");
    settle();
    std::shared_ptr<PageQuestion> asked;
    keepQuestionsIn(asked);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(eval("document.title = 'said ' + confirm('删除吗？')"), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, UIWebView::kScriptTimeout);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->isOpen());
    asked->answer(true);
    EXPECT_EQ(eval("document.title"), "said true");
}

// Every page draws on while another waits for the answer to its question.
TEST_F(WebViewFixture, APageWaitingForAnAnswerLetsOtherPagesDraw)
{
    web->loadHTMLString("<title>t</title>", "http://127.0.0.1/");
    settle();
    std::shared_ptr<PageQuestion> asked;
    keepQuestionsIn(asked);
    web->evaluateJavaScript("confirm('删除吗？')");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return asked != nullptr; }, kPageWait));

    auto other = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return other->hasEngine(); }, kPageWait));
    other->loadRequest({url("a")});
    EXPECT_TRUE(comesDrawnDark(*other, 0, 0, 320, 110, 1000));
    EXPECT_EQ(other->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");
    EXPECT_TRUE(asked->isOpen());
    asked->answer(false);
}

// A web view that goes, or whose page ends, while its question is up answers it "no" for the
// page and tells whoever shows it on a later turn; an answer after that does nothing.
TEST_F(WebViewFixture, AQuestionIsWithdrawnWhenItsPageGoes)
{
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "the page's process ended" : "the web view went");
        auto asking = std::make_shared<UIWebView>(CGRectMake(0, 0, 100, 100));
        asking->loadHTMLString("<title>t</title>", "http://127.0.0.1/");
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !asking->isLoading() && asking->request().url == "http://127.0.0.1/"; }, kPageWait));
        std::shared_ptr<PageQuestion> asked;
        UIWebView::setPageDialogHooks({.alert = {}, .prompt = {}, .confirm = [&](UIWebView&, std::shared_ptr<PageQuestion> q) {
            asked = std::move(q);
        }});
        int withdrawn = 0;
        asking->evaluateJavaScript("confirm('删除吗？')");
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return asked != nullptr; }, kPageWait));
        asked->onWithdrawn = [&] { ++withdrawn; };

        if (crash) {
            asking->terminateWebProcess();
        } else {
            asking.reset();
            EXPECT_EQ(withdrawn, 0) << "told outside the web view's teardown";
        }
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !asked->isOpen(); }, kPageWait));
        RunLoop::main().runPending();
        EXPECT_EQ(withdrawn, 1);
        asked->answer(true);
        asked.reset();
    }
}

TEST_F(WebViewFixture, AScriptRunFromInsideAPromptReachesThePageAfterIt)
{
    web->loadHTMLString("<title>t</title>", "http://127.0.0.1/");
    settle();
    UIWebView::setPageDialogHooks({.alert = {}, .prompt = [&](UIWebView& w, const std::string&, const std::string&) {
        EXPECT_EQ(w.stringByEvaluatingJavaScriptFromString("window.answer = 'late'"), ""); // the page waits
        return std::string("direct");
    }, .confirm = {}});
    EXPECT_EQ(eval("prompt('x') + ' ' + window.answer"), "direct undefined");
    EXPECT_EQ(eval("window.answer"), "late");
}

TEST_F(WebViewFixture, APageFloodingPromptsLeavesTheLoopResponsive)
{
    int prompts = 0;
    UIWebView::setPageDialogHooks({.alert = {}, .prompt = [&](UIWebView&, const std::string&, const std::string&) {
        ++prompts;
        return std::string();
    }, .confirm = {}});
    web->loadHTMLString("<script>setTimeout(() => { for (;;) prompt('again'); }, 0)</script>", "http://127.0.0.1/");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return prompts > 10; }, kPageWait));
    bool posted = false;
    RunLoop::main().post([&] { posted = true; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(200)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(posted);
    web->terminateWebProcess();
}

TEST_F(WebViewFixture, ACrashedPageShowsEmptyAndReloads)
{
    load(url("a"));
    web->terminateWebProcess();
    settle();
    EXPECT_EQ(recorder->take(), (Log{"fail -1005"}));
    EXPECT_EQ(eval("document.title"), "");
    auto image = ViewRenderer::render(*web);
    EXPECT_EQ(darkPixels(*image, 0, 0, 640, 480), 0);

    web->reload();
    settle();
    EXPECT_EQ(recorder->take().back(), "finish");
    EXPECT_EQ(eval("document.title"), "第一页");

    // A view made after a page's process died gets a working one.
    UIWebView later(CGRectMake(0, 0, 320, 240));
    later.loadRequest({url("a")});
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return !later.isLoading() && later.stringByEvaluatingJavaScriptFromString("document.title") == "第一页"; },
        kPageWait));
}

TEST_F(WebViewFixture, TapsAndTheWheelReachThePage)
{
    web->loadHTMLString("<body style='margin:0;height:3000px'>"
                        "<button style='width:100px;height:50px' onclick='document.title=\"tapped\"'>b</button></body>",
                        "http://127.0.0.1/");
    settle();
    RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50));
    uitest::tapAt(*web, CGPointMake(50, 25));
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return eval("document.title") == "tapped"; }, kPageWait));

    EXPECT_TRUE(web->scrollWheel(CGPointMake(100, 100), 0, 3));
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return eval("window.scrollY") != "0"; }, kPageWait));
}

TEST_F(WebViewFixture, AScrolledPageShowsNoScrollBarOfItsOwn)
{
    // A black mark 1000 points down the white page, on its left.
    web->loadHTMLString("<!DOCTYPE html><body style='margin:0;height:3000px'>"
                        "<div style='position:absolute;top:1000px;width:100px;height:10px;background:#000'></div></body>",
                        "http://127.0.0.1/");
    settle();
    eval("window.scrollTo(0, 1000)");
    std::shared_ptr<UIImage> image;
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            image = ViewRenderer::render(*web);
            return darkPixels(*image, 0, 0, 200, 20) > 0;
        },
        kPageWait));
    EXPECT_EQ(inkedPixels(*image, 400, 0, 640, 480), 0);
}

TEST_F(WebViewFixture, ThePageFollowsTheViewsSize)
{
    web->loadHTMLString("<title>t</title>", "http://127.0.0.1/");
    settle();
    web->setFrame(CGRectMake(0, 0, 200, 150));
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return eval("window.innerWidth + 'x' + window.innerHeight") == "200x150"; },
                                         kPageWait));
}

} // namespace
