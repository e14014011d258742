#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWebView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace lumora;

namespace {

using Log = std::vector<std::string>;

// Records the load calls; refuses addresses listed in `refused`.
class Recorder : public UIWebViewDelegate {
public:
    Log log;
    std::vector<std::string> refused;
    bool loadingWhenStarted = false;

    bool webViewShouldStartLoadWithRequest(UIWebView*, const URLRequest& request, UIWebViewNavigationType type) override
    {
        log.push_back("should " + request.url + " " + std::to_string(type));
        return std::find(refused.begin(), refused.end(), request.url) == refused.end();
    }
    void webViewDidStartLoad(UIWebView* webView) override
    {
        loadingWhenStarted = webView->isLoading();
        log.push_back("start");
    }
    void webViewDidFinishLoad(UIWebView*) override { log.push_back("finish"); }
    void webViewDidFailLoadWithError(UIWebView*, const Error& error) override
    {
        log.push_back("fail " + std::to_string(error.code));
    }
    Log take() { return std::exchange(log, {}); }
};

struct WebViewFixture : testing::Test {
    std::shared_ptr<UIWebView> web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::map<std::string, std::string> pages{{"http://a/", "<title>A</title>"}, {"http://b/", "<title>B</title>"},
                                             {"http://c/", "<title>C</title>"}, {"http://d/", "<title>D</title>"}};

    void SetUp() override
    {
        web->setDelegate(recorder);
        UIWebView::setContentProvider([this](const URLRequest& r) {
            auto it = pages.find(r.url);
            if (it == pages.end())
                return UIWebView::Page{{}, Error{kURLErrorDomain, URLErrorCannotFindHost, {}}};
            return UIWebView::Page{it->second, std::nullopt};
        });
    }
    void TearDown() override
    {
        UIWebView::setContentProvider({});
        UIWebView::setPageDialogHooks({});
    }
    void load(const std::string& url)
    {
        web->loadRequest({url});
        RunLoop::main().advance(seconds(0));
    }
    std::string title() { return web->stringByEvaluatingJavaScriptFromString("document.title"); }
};

TEST_F(WebViewFixture, LoadRunsOnTheRunLoopAndRecordsThePage)
{
    web->loadRequest({"http://a/", URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 20});
    EXPECT_TRUE(recorder->log.empty());  // never inline
    RunLoop::main().advance(seconds(0));
    EXPECT_EQ(recorder->take(), (Log{"should http://a/ 5", "start", "finish"}));
    EXPECT_TRUE(recorder->loadingWhenStarted);
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->request().timeoutInterval, 20);
    EXPECT_EQ(title(), "A");
    EXPECT_FALSE(web->canGoBack());
}

TEST_F(WebViewFixture, RefusedAndFailedLoadsLeaveThePageAsItWas)
{
    load("http://a/");
    recorder->take();
    recorder->refused = {"lumora://x"};
    web->followLink("lumora://x");
    RunLoop::main().advance(seconds(0));
    load("http://nowhere/");
    EXPECT_EQ(recorder->take(), (Log{"should lumora://x 0", "should http://nowhere/ 5", "start", "fail -1003"}));
    EXPECT_EQ(web->request().url, "http://a/");
    EXPECT_EQ(title(), "A");
    EXPECT_FALSE(web->canGoBack());
}

TEST_F(WebViewFixture, HistoryGoesBackAndForwardAndANewLoadDropsTheForwardPages)
{
    for (const char* url : {"http://a/", "http://b/", "http://c/"})
        load(url);
    recorder->take();
    web->goBack();
    RunLoop::main().advance(seconds(0));
    EXPECT_EQ(recorder->take(), (Log{"should http://b/ 2", "start", "finish"}));
    EXPECT_EQ(title(), "B");
    EXPECT_TRUE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());

    web->reload();
    RunLoop::main().advance(seconds(0));
    EXPECT_EQ(recorder->take().front(), "should http://b/ 3");

    load("http://d/");
    EXPECT_FALSE(web->canGoForward());
    web->goBack();
    web->goBack();  // the first is replaced: only one step back
    RunLoop::main().advance(seconds(0));
    EXPECT_EQ(web->request().url, "http://b/");
    web->goBack();
    RunLoop::main().advance(seconds(0));
    EXPECT_EQ(web->request().url, "http://a/");
    EXPECT_FALSE(web->canGoBack());
    web->goBack();  // nothing further back
    RunLoop::main().advance(seconds(0));
    EXPECT_EQ(web->request().url, "http://a/");
}

TEST_F(WebViewFixture, StopAndDestructionCancelAPendingLoad)
{
    web->loadRequest({"http://a/"});
    web->stopLoading();
    auto other = std::make_shared<UIWebView>();
    other->setDelegate(recorder);
    other->loadRequest({"http://b/"});
    other.reset();
    RunLoop::main().advance(seconds(1));
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(WebViewFixture, ScriptsAreRecordedAndTheTitleComesFromThePage)
{
    struct Case {
        const char* html;
        const char* script;
        const char* answer;
    };
    const Case cases[] = {
        {"<html><head><TITLE lang=zh>\n 网页 标题 </TITLE></head></html>", "document.title", "网页 标题"},
        {"<title>T</title>", " document.title; ", "T"},
        {"<title>T</title>", "javascript:run('{}')", ""},
        {"<p>no title</p>", "document.title", ""},
        {"<title>never closed", "document.title", ""},
    };
    for (const auto& c : cases) {
        web->loadHTMLString(c.html);
        RunLoop::main().advance(seconds(0));
        EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString(c.script), c.answer) << c.html;
        EXPECT_EQ(web->evaluatedScripts().back(), c.script);
    }
    EXPECT_EQ(web->request().url, "about:blank");
    EXPECT_EQ(recorder->log.front(), "should about:blank 5");
}

TEST_F(WebViewFixture, PageDialogsReachTheSharedHooksWithTheWebViewThatRaisedThem)
{
    auto other = std::make_shared<UIWebView>();
    EXPECT_EQ(web->pageRunPrompt("p"), std::nullopt);  // nobody answers
    EXPECT_FALSE(web->pageRunConfirm("sure?"));
    web->pageRunAlert("ignored");

    std::vector<std::pair<UIWebView*, std::string>> seen;
    UIWebView::setPageDialogHooks({
        [&](UIWebView& w, const std::string& m) { seen.emplace_back(&w, "alert " + m); },
        [&](UIWebView& w, const std::string& p, const std::string& d) {
            seen.emplace_back(&w, "prompt " + p + " " + d);
            return &w == web.get() ? std::string("to web") : std::string("to other");
        },
        [&](UIWebView& w, const std::string& m) {
            seen.emplace_back(&w, "confirm " + m);
            return true;
        },
    });
    EXPECT_EQ(web->pageRunPrompt("native://mobile?method='getLMVersion'&args=''", "d"), "to web");
    EXPECT_EQ(other->pageRunPrompt("q"), "to other");
    EXPECT_TRUE(other->pageRunConfirm("sure?"));
    web->pageRunAlert("hi");
    EXPECT_EQ(seen, (std::vector<std::pair<UIWebView*, std::string>>{
                        {web.get(), "prompt native://mobile?method='getLMVersion'&args='' d"},
                        {other.get(), "prompt q "},
                        {other.get(), "confirm sure?"},
                        {web.get(), "alert hi"},
                    }));
}

} // namespace
