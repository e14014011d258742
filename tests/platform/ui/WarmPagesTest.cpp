#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/UIWebView.h"
#include "platform/ui/web/WarmPages.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/net/RawServer.h"
#include "tests/platform/ui/DrawnDark.h"
#include "tests/platform/ui/WebEngineReady.h"
#include "tests/platform/ui/WebLoadRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

using namespace lumora;

namespace {

struct WarmPagesTest : testing::Test {
    LoopbackServer server;
    std::atomic<int> pageRequests = 0;
    std::atomic<int> slowRequests = 0;

    void SetUp() override
    {
        ASSERT_TRUE(webEngineReady());
        server.server.Get("/chat", [this](const httplib::Request&, httplib::Response& res) {
            ++pageRequests;
            res.set_content("<title>公聊</title><body style='margin:0;font-size:40px'>聊天页</body>",
                            "text/html; charset=utf-8");
        });
        server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++slowRequests;
            server.holdUntilReleased();
            res.set_content("<title>私聊</title>", "text/html; charset=utf-8");
        });
        server.start();
    }
    void TearDown() override { WarmPages::releaseAll(); }

    std::string address() const { return server.root() + "chat"; }
    void preloadAndWait(const std::string& page)
    {
        WarmPages::preload(page, 200, 100);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return !WarmPages::stillLoading(page); }, kPageWait));
    }
    // A new 320 x 240 view, loading the address; the delegate's calls once the load has ended.
    LoadCalls loadInNewView(std::shared_ptr<UIWebView>& web, const std::string& page, bool refuses = false)
    {
        web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
        auto delegate = std::make_shared<WebLoadRecorder>();
        if (refuses)
            delegate->refused = {page};
        web->setDelegate(delegate);
        web->loadRequest({page});
        const auto ended = [&] { return refuses ? !delegate->log.empty() : delegate->settled(); };
        EXPECT_TRUE(RunLoop::main().runUntil(ended, kPageWait));
        return delegate->log;
    }
};

TEST_F(WarmPagesTest, TheFirstViewTakesThePageLoadedAheadAndALaterOneLoadsItsOwn)
{
    preloadAndWait(address());
    ASSERT_EQ(pageRequests, 1);

    std::shared_ptr<UIWebView> first;
    EXPECT_EQ(loadInNewView(first, address()), (LoadCalls{"should " + address() + " 5", "start", "finish"}));
    EXPECT_EQ(pageRequests, 1); // shown as it was loaded, not asked for again
    EXPECT_EQ(WarmPages::waitingCount(), 0u);
    EXPECT_EQ(first->request().url, address());
    EXPECT_FALSE(first->isLoading());
    EXPECT_EQ(first->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
    // Laid out and drawn at the view's size, not at the size it was loaded at (the page hears
    // of a new size a little later, as any page does).
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return first->stringByEvaluatingJavaScriptFromString("window.innerWidth + 'x' + window.innerHeight") == "320x240"; },
        kPageWait));
    EXPECT_TRUE(comesDrawnDark(*first, 0, 0, 320, 110, 1000)) << "three characters of 40 points, at 2x";

    std::shared_ptr<UIWebView> second;
    EXPECT_EQ(loadInNewView(second, address()), (LoadCalls{"should " + address() + " 5", "start", "finish"}));
    EXPECT_EQ(pageRequests, 2);
    EXPECT_EQ(second->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
}

// The view takes a page still loading too, and hears of its load's end.
TEST_F(WarmPagesTest, APageStillLoadingIsTakenAndFinishesInTheView)
{
    const std::string slow = server.root() + "slow";
    WarmPages::preload(slow, 320, 240);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return slowRequests == 1; }, kPageWait));
    ASSERT_TRUE(WarmPages::stillLoading(slow));

    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
    auto delegate = std::make_shared<WebLoadRecorder>();
    web->setDelegate(delegate);
    web->loadRequest({slow});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return delegate->log.size() == 2; }, kPageWait));
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(WarmPages::waitingCount(), 0u);

    server.release();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return delegate->settled(); }, kPageWait));
    EXPECT_EQ(delegate->log, (LoadCalls{"should " + slow + " 5", "start", "finish"}));
    EXPECT_EQ(slowRequests, 1);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "私聊");
}

// A page loaded ahead is only ever shown by a view that loads it and is let load it.
TEST_F(WarmPagesTest, RefusedFailedOrUnaskedPagesAreNotShown)
{
    // Refused: nothing starts, the page is given up, and the view shows nothing.
    preloadAndWait(address());
    std::shared_ptr<UIWebView> refusing;
    EXPECT_EQ(loadInNewView(refusing, address(), true), (LoadCalls{"should " + address() + " 5"}));
    EXPECT_EQ(WarmPages::waitingCount(), 0u);
    EXPECT_EQ(refusing->stringByEvaluatingJavaScriptFromString("document.title"), "");

    // Failed ahead: the view loads on its own, and fails as it would have.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(RawServer::unusedPort()) + "/chat";
    preloadAndWait(nowhere);
    std::shared_ptr<UIWebView> failing;
    EXPECT_EQ(loadInNewView(failing, nowhere), (LoadCalls{"should " + nowhere + " 5", "start", "fail -1004"}));
    EXPECT_EQ(WarmPages::waitingCount(), 0u);

    // A view that has shown a page keeps its history: it loads its own, and the page waits on.
    preloadAndWait(address());
    std::shared_ptr<UIWebView> used;
    loadInNewView(used, server.root() + "chat?first");
    used->loadRequest({address()});
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return pageRequests == 4; }, kPageWait));
    EXPECT_EQ(WarmPages::waitingCount(), 1u);

    WarmPages::releaseAll();
    EXPECT_EQ(WarmPages::waitingCount(), 0u);
}

} // namespace
