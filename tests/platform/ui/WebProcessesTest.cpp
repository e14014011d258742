// The web processes behind the web views: one for each page shown, none started only to end.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/OffscreenPage.h"
#include "platform/ui/web/UIWebView.h"
#include "platform/ui/web/WarmPages.h"
#include "platform/ui/web/WebEngine.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/ui/WebEngineReady.h"
#include "tests/platform/ui/WebLoadRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <signal.h>
#include <string>
#include <unistd.h>

using namespace lumora;

namespace {

// This process's children that are web processes, as they are now.
std::set<pid_t> webProcessChildren()
{
    std::set<pid_t> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (pid_t child; children >> child;) {
            std::string name;
            std::getline(std::ifstream("/proc/" + std::to_string(child) + "/comm"), name);
            if (name.starts_with("WebKitWebProc"))
                found.insert(child);
        }
    }
    return found;
}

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

// A spare process that dies is replaced at once; the next page gets the replacement.
TEST_F(WebProcessesTest, ASpareWhoseProcessWasKilledIsReplacedNotHandedOut)
{
    const std::set<pid_t> running = webProcessChildren();
    OffscreenPage page = OffscreenPage::create(UIWebView::kPixelsPerPoint, 100, 100); // starts the next spare
    std::set<pid_t> spare;
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            spare.clear();
            for (pid_t child : webProcessChildren())
                if (!running.count(child))
                    spare.insert(child);
            return !spare.empty();
        },
        kPageWait));
    ASSERT_EQ(spare.size(), 1u);
    // Killed at its very start, the engine would take the whole program down with it.
    ASSERT_TRUE(RunLoop::main().runUntil([] { return WebEngine::spareIsUp(); }, kPageWait));
    const int before = WebEngine::webProcessesStarted();

    ASSERT_EQ(kill(*spare.begin(), SIGKILL), 0);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return WebEngine::webProcessesStarted() == before + 1; }, kPageWait))
        << "the dead spare was replaced";

    auto web = shownInNewView(address());
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
    EXPECT_EQ(WebEngine::webProcessesStarted(), before + 2) << "the page took the replacement, and started the next";
    page.destroy();
}

} // namespace
