// The web processes behind the web views: one for each page shown, none started only to end.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/OffscreenPage.h"
#include "platform/ui/web/UIWebView.h"
#include "platform/ui/web/WarmPages.h"
#include "platform/ui/web/WebEngine.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/ui/WebEngineReady.h"
#include "tests/platform/ui/WebLoadRecorder.h"
#include "tests/testkit/WebProcesses.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string>
#include <unistd.h>

using namespace lumora;

namespace {

struct WebProcessesTest : testing::Test {
    LoopbackServer server;

    void SetUp() override
    {
        ASSERT_TRUE(webEngineReady());
        server.server.Get("/chat", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>公聊</title>", "text/html; charset=utf-8");
        });
        server.start();
    }
    void TearDown() override { WarmPages::releaseAll(); }

    std::string address() const { return server.root() + "chat"; }
    // A new view's load of the address, ended.
    std::shared_ptr<UIWebView> shownInNewView(const std::string& page)
    {
        auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
        auto delegate = std::make_shared<WebLoadRecorder>();
        web->setDelegate(delegate);
        web->loadRequest({page});
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return delegate->settled(); }, kPageWait));
        EXPECT_EQ(delegate->log.back(), "finish");
        return web;
    }
};

// Each page made takes the process started ahead for it and starts the next one: a view that
// shows a page loaded ahead, or shows nothing, starts none.
TEST_F(WebProcessesTest, OnlyAPageMadeStartsAProcess)
{
    WarmPages::preload(address(), 320, 240);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !WarmPages::stillLoading(address()); }, kPageWait));
    const int before = WebEngine::webProcessesStarted();

    auto warm = shownInNewView(address());
    EXPECT_EQ(warm->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
    EXPECT_EQ(WebEngine::webProcessesStarted(), before) << "the view took the page loaded ahead";

    UIWebView blank(CGRectMake(0, 0, 320, 240));
    RunLoop::main().runPending();
    EXPECT_EQ(WebEngine::webProcessesStarted(), before) << "a view that shows nothing";

    auto own = shownInNewView(address());
    EXPECT_EQ(own->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
    EXPECT_EQ(WebEngine::webProcessesStarted(), before + 1) << "the page's load took the spare and started the next";
}

// A spare whose process dies is dropped and replaced; the replacement, left idle as the spare a
// while (the engine went wrong some seconds after a death), is what the next page gets. The spare
// is killed once up: a process that dies before it has told the engine who it is (its first
// moments, seconds on a loaded machine) takes the program down inside the engine, which aborts.
TEST_F(WebProcessesTest, ASpareWhoseProcessWasKilledIsReplacedNotHandedOut)
{
    OffscreenPage page = OffscreenPage::create(UIWebView::kPixelsPerPoint, 100, 100); // starts the next spare
    const pid_t spare = testkit::webProcessesOf(getpid()).back();
    ASSERT_TRUE(RunLoop::main().runUntil([] { return WebEngine::spareIsUp(); }, kPageWait));
    const int before = WebEngine::webProcessesStarted();

    ASSERT_EQ(kill(spare, SIGKILL), 0);
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return WebEngine::webProcessesStarted() == before + 1 && WebEngine::spareIsUp(); }, kPageWait))
        << "the dead spare was replaced";
    RunLoop::main().runUntil([] { return false; }, std::chrono::seconds(4));

    auto web = shownInNewView(address());
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
    EXPECT_EQ(WebEngine::webProcessesStarted(), before + 2) << "the page took the replacement, and started the next";
    page.destroy();
}

} // namespace
