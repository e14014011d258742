// The web processes behind the web views: one for each page shown, none started only to end.
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "platform/ui/web/OffscreenPage.h"
#include "platform/ui/web/RunQueueWait.h"
#include "platform/ui/web/UIWebView.h"
#include "platform/ui/web/WarmPages.h"
#include "platform/ui/web/WebEngine.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/ui/AdvanceWithTurns.h"
#include "tests/platform/ui/DrawnDark.h"
#include "tests/platform/ui/FakeSchedstats.h"
#include "tests/platform/ui/WebEngineReady.h"
#include "tests/platform/ui/WebLoadRecorder.h"
#include "tests/testkit/WebProcesses.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <signal.h>
#include <string>
#include <unistd.h>

using namespace lumora;

namespace {

// The lines logged holding `what`.
size_t saidTimes(const LogCapture& log, const std::string& what)
{
    const auto lines = log.lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(what) != std::string::npos; });
}

struct WebProcessesTest : testing::Test {
    LoopbackServer server;
    // The pages' waits for a core are judged on figures the cases write, none unless they do: the
    // machine's own would be real time set against the manual clock's.
    FakeSchedstats proc;

    void SetUp() override
    {
        RunQueueWait::forWebViews().readFrom(proc.root());
        ASSERT_TRUE(webEngineReady());
        WebEngine::replaceDeadProcessesAgain(); // deaths of the cases before count for nothing
        server.server.Get("/chat", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>公聊</title>", "text/html; charset=utf-8");
        });
        server.server.Get("/dark", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<body style='margin:0;background:black'></body>", "text/html");
        });
        server.start();
    }
    void TearDown() override
    {
        WarmPages::releaseAll();
        RunQueueWait::forWebViews().readFrom("/proc");
    }

    std::string address() const { return server.root() + "chat"; }
    std::string darkAddress() const { return server.root() + "dark"; }
    // The process the next page made takes: the spare, once up.
    static pid_t upSpare()
    {
        EXPECT_TRUE(RunLoop::main().runUntil([] { return WebEngine::spareIsUp(); }, kPageWait));
        return program::webProcessesOf(getpid()).back();
    }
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
    struct StoppedPage {
        std::shared_ptr<UIWebView> web;
        std::shared_ptr<WebLoadRecorder> recorder;
        pid_t process;
    };
    // A new view's page whose process is stopped (as one stuck in a loop or swapped out would be)
    // as it owes an answer: a script, sent as the page shows, or, given a stopped spare, the start
    // of its load, which the engine then finds not answering.
    StoppedPage stoppedPage(bool stoppedSpare, const LogCapture& log)
    {
        StoppedPage page{std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240)), std::make_shared<WebLoadRecorder>(),
                         upSpare()};
        page.web->setDelegate(page.recorder);
        if (stoppedSpare) {
            EXPECT_EQ(kill(page.process, SIGSTOP), 0);
            page.web->loadRequest({address()});
            EXPECT_TRUE(RunLoop::main().runUntil([&] { return log.contains("finds the web process of"); }, kPageWait));
        } else {
            page.web->loadRequest({address()});
            EXPECT_TRUE(RunLoop::main().runUntil([&] { return page.recorder->settled(); }, kPageWait));
            EXPECT_EQ(kill(page.process, SIGSTOP), 0);
            page.web->evaluateJavaScript("document.title = '收到'");
        }
        return page;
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

// A spare whose process dies is dropped and replaced; the replacement, left idle as the spare, is
// what the next page gets, and that page draws (the engine once went on using the dead spare's
// view it had been told of, and took the program down a moment later). Each spare is killed, and
// its pid taken, once up: a process that dies before it has told the engine who it is (its first
// moments, seconds on a loaded machine) takes the program down inside the engine, which aborts.
TEST_F(WebProcessesTest, ASpareWhoseProcessWasKilledIsReplacedNotHandedOut)
{
    LogCapture log;
    const pid_t spare = upSpare();
    const int before = WebEngine::webProcessesStarted();

    ASSERT_EQ(kill(spare, SIGKILL), 0);
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return log.contains("the spare web process ended") && WebEngine::spareIsUp(); }, kPageWait))
        << "the dead spare was replaced";
    const pid_t replacement = program::webProcessesOf(getpid()).back();
    EXPECT_NE(replacement, spare);
    EXPECT_EQ(WebEngine::webProcessesStarted(), before + 1);

    auto web = shownInNewView(darkAddress());
    EXPECT_TRUE(comesDrawnDark(*web, 0, 0, 320, 240, 50000)) << "the page is drawn";
    EXPECT_EQ(WebEngine::webProcessesStarted(), before + 2) << "the page took the replacement, and started the next";
    const auto processes = program::webProcessesOf(getpid());
    EXPECT_NE(std::find(processes.begin(), processes.end(), replacement), processes.end()) << "it serves the page";
    EXPECT_NE(processes.back(), replacement) << "the next spare is another";
}

// Spares killed one after another are replaced until kDeathsToGiveUp have died within a minute
// (deaths further apart do not add up): then the engine says so, once, starts no spare, and pages
// made meanwhile start processes of their own, until those deaths are a minute old.
TEST_F(WebProcessesTest, AnEngineWhoseProcessesKeepDyingStopsReplacingThem)
{
    LogCapture log;
    auto saidTimes = [&](const std::string& what) { return ::saidTimes(log, what); };
    // The web processes started to replace the spare killed.
    auto killSpare = [&] {
        const size_t deaths = saidTimes("the spare web process ended");
        const pid_t spare = upSpare();
        const int started = WebEngine::webProcessesStarted();
        EXPECT_EQ(kill(spare, SIGKILL), 0);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return saidTimes("the spare web process ended") > deaths; }, kPageWait));
        RunLoop::main().runPending();
        return WebEngine::webProcessesStarted() - started;
    };
    EXPECT_EQ(killSpare(), 1);
    RunLoop::main().advance(WebEngine::kDeathsWithin);
    for (int death = 1; death < WebEngine::kDeathsToGiveUp; ++death)
        EXPECT_EQ(killSpare(), 1) << "replaced";
    EXPECT_TRUE(WebEngine::replacesDeadProcesses());

    EXPECT_EQ(killSpare(), 0) << "no spare replaced the last";
    EXPECT_FALSE(WebEngine::replacesDeadProcesses());
    auto web = shownInNewView(address());
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
    EXPECT_FALSE(WebEngine::spareIsUp()) << "the page started its own process, and no spare";
    EXPECT_EQ(saidTimes("those that end are no longer replaced"), 1u);

    // A quiet minute: the deaths are past, and a page that dies then comes back by itself.
    RunLoop::main().advance(WebEngine::kDeathsWithin);
    EXPECT_TRUE(WebEngine::replacesDeadProcesses());
    EXPECT_EQ(saidTimes("web processes that end are replaced again"), 1u);
    const pid_t process = upSpare();
    auto again = shownInNewView(address());
    ASSERT_EQ(kill(process, SIGKILL), 0);
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return saidTimes("loading " + address() + " again") == 1 && !again->isLoading(); }, kPageWait));
    EXPECT_EQ(again->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
    EXPECT_FALSE(again->saysPageUnavailable());
}

// A page whose process is killed is loaded again in another, by itself, the same page whether of
// an address or of HTML; the delegate hears that the process ended, then the load. Killed a third
// time within a minute it is not loaded again, the engine no longer replacing dead processes: the
// view says so in its place, while other views still show their pages. A tap on the word loads the
// page again, and the engine replaces dead processes again.
TEST_F(WebProcessesTest, APageWhoseProcessDiesComesBackUntilItKeepsDying)
{
    for (const bool html : {false, true}) {
        SCOPED_TRACE(html ? "a page of HTML" : "a page of an address");
        WebEngine::replaceDeadProcessesAgain();
        LogCapture log;
        auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
        auto recorder = std::make_shared<WebLoadRecorder>();
        web->setDelegate(recorder);
        auto title = [&] { return web->stringByEvaluatingJavaScriptFromString("document.title"); };
        const std::string page = html ? "http://127.0.0.1/" : address();
        const std::string shown = html ? "短页" : "公聊";
        pid_t process = upSpare();
        if (html)
            web->loadHTMLString("<title>短页</title>", page);
        else
            web->loadRequest({page});
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->settled(); }, kPageWait));
        ASSERT_EQ(title(), shown);

        for (int death = 1; death < WebEngine::kDeathsToGiveUp; ++death) {
            SCOPED_TRACE(death);
            recorder->take();
            const pid_t next = upSpare();
            ASSERT_EQ(kill(process, SIGKILL), 0);
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->log.size() > 2 && recorder->settled(); }, kPageWait));
            EXPECT_EQ(recorder->take(), (LoadCalls{"fail -1005", "process ended", "should " + page + " 5", "start", "finish"}));
            EXPECT_EQ(title(), shown);
            EXPECT_FALSE(web->saysPageUnavailable());
            process = next;
        }
        EXPECT_TRUE(log.contains("web views: the web process of " + page + " ended"));

        ASSERT_EQ(kill(process, SIGKILL), 0);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return web->saysPageUnavailable(); }, kPageWait));
        EXPECT_EQ(title(), "");
        EXPECT_FALSE(WebEngine::replacesDeadProcesses());
        EXPECT_TRUE(log.contains("web processes ended within a minute: those that end are no longer replaced"));
        auto other = shownInNewView(address());
        EXPECT_EQ(other->stringByEvaluatingJavaScriptFromString("document.title"), "公聊") << "other pages still show";

        auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 240));
        window->makeKeyAndVisible();
        window->addSubview(web);
        ASSERT_NE(uitest::findByText(*window, UIWebView::kPageUnavailableText), nullptr);
        uitest::tap(*uitest::findByText(*window, UIWebView::kPageUnavailableText));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !web->isLoading() && title() == shown; }, kPageWait));
        EXPECT_FALSE(web->saysPageUnavailable());
        EXPECT_TRUE(WebEngine::replacesDeadProcesses());
        EXPECT_TRUE(RunLoop::main().runUntil([] { return WebEngine::spareIsUp(); }, kPageWait));
    }
}

// Pages that say they cannot be shown come back by themselves once the engine replaces dead
// processes again: when the deaths that made it give up are past, or when the user's tap on one of
// them asks for it.
TEST_F(WebProcessesTest, PagesThatSayTheyCannotBeShownComeBackOnceProcessesAreReplacedAgain)
{
    for (const bool byTap : {false, true}) {
        SCOPED_TRACE(byTap ? "one of them tapped" : "the deaths past");
        WebEngine::replaceDeadProcessesAgain();
        const pid_t first = upSpare();
        auto tapped = shownInNewView(address());
        const pid_t second = upSpare();
        auto other = shownInNewView(darkAddress());
        for (int death = 1; death < WebEngine::kDeathsToGiveUp; ++death)
            WebEngine::processEnded("a web process", false);
        for (pid_t process : {first, second})
            ASSERT_EQ(kill(process, SIGKILL), 0);
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] { return tapped->saysPageUnavailable() && other->saysPageUnavailable(); }, kPageWait));

        if (byTap)
            tapped->reload(); // as the tap on its word does
        else
            RunLoop::main().advance(WebEngine::kDeathsWithin);
        EXPECT_TRUE(WebEngine::replacesDeadProcesses());
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] {
                return !tapped->saysPageUnavailable() && !other->saysPageUnavailable() && !tapped->isLoading() &&
                       !other->isLoading();
            },
            kPageWait));
        EXPECT_EQ(tapped->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
        EXPECT_TRUE(comesDrawnDark(*other, 0, 0, 320, 240, 50000)) << "the other page is drawn";
    }
}

// A death that ends a give-up (the deaths that caused it are past, and the program, held, has not
// yet said so) says once that dead processes are replaced again.
TEST_F(WebProcessesTest, ADeathThatEndsAGiveUpSaysSoOnce)
{
    LogCapture log;
    for (int death = 0; death < WebEngine::kDeathsToGiveUp; ++death)
        WebEngine::processEnded("a web process", false);
    ASSERT_FALSE(WebEngine::replacesDeadProcesses());
    Clock::advanceManual(WebEngine::kDeathsWithin);
    EXPECT_TRUE(WebEngine::processEnded("a web process", false));
    RunLoop::main().advance(WebEngine::kDeathsWithin);
    EXPECT_EQ(saidTimes(log, "web processes that end are replaced again"), 1u);
}

// Making a page again costs a view, and a process: pages that come back together, as their
// processes died or once dead processes are replaced again, do so one a pass, in frames that have
// time for them; the spare a page takes is replaced on a pass of its own. Both deaths are heard as
// in a busy frame: the engine's events alone served meanwhile.
TEST_F(WebProcessesTest, PagesThatComeBackTogetherComeBackOneAFrame)
{
    for (const bool afterGiveUp : {false, true}) {
        SCOPED_TRACE(afterGiveUp ? "once dead processes are replaced again" : "as their processes died");
        WebEngine::replaceDeadProcessesAgain();
        LogCapture log;
        const pid_t first = upSpare();
        auto one = shownInNewView(address());
        const pid_t second = upSpare();
        auto other = shownInNewView(darkAddress());
        upSpare();
        if (afterGiveUp)
            for (int death = 1; death < WebEngine::kDeathsToGiveUp; ++death)
                WebEngine::processEnded("a web process", false);
        for (const pid_t process : {first, second})
            ASSERT_EQ(kill(process, SIGKILL), 0);
        const auto heardUntil = std::chrono::steady_clock::now() + kPageWait;
        while (saidTimes(log, "web views: the web process of") < 2 && std::chrono::steady_clock::now() < heardUntil)
            g_main_context_iteration(nullptr, FALSE);
        ASSERT_EQ(saidTimes(log, "web views: the web process of"), 2u);
        if (afterGiveUp) {
            ASSERT_TRUE(RunLoop::main().runUntil(
                [&] { return one->saysPageUnavailable() && other->saysPageUnavailable(); }, kPageWait));
            WebEngine::replaceDeadProcessesAgain();
            RunLoop::main().runPending(); // the news that they are
        }

        auto madeAgain = [&] { return saidTimes(log, "web view: loading "); };
        const int started = WebEngine::webProcessesStarted();
        RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(0)); // a frame with no time left
        EXPECT_EQ(madeAgain(), 0u) << "made again in a frame with no time left";
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return madeAgain() > 0; }, kPageWait));
        EXPECT_EQ(madeAgain(), 1u);
        if (!afterGiveUp) {
            EXPECT_EQ(WebEngine::webProcessesStarted(), started) << "the page took the spare, and started no other";
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return madeAgain() > 1; }, kPageWait));
            EXPECT_EQ(WebEngine::webProcessesStarted(), started + 1) << "the other page, finding no spare, started its own";
        }
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] {
                return !one->isLoading() && !other->saysPageUnavailable() &&
                       one->stringByEvaluatingJavaScriptFromString("document.title") == "公聊";
            },
            kPageWait));
        EXPECT_TRUE(comesDrawnDark(*other, 0, 0, 320, 240, 50000)) << "the other page is drawn";
    }
}

// A load asked for while the dead page waits to go (here by the delegate as it hears of the
// death) is what comes in its place, not the page lost.
TEST_F(WebProcessesTest, ALoadAskedForAsThePageDiesTakesItsPlace)
{
    struct LoadsAnother : WebLoadRecorder {
        std::string other;
        void webViewPageProcessDidEnd(UIWebView* webView) override
        {
            WebLoadRecorder::webViewPageProcessDidEnd(webView);
            webView->loadHTMLString("<title>另一页</title>", other);
        }
    };
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
    auto recorder = std::make_shared<LoadsAnother>();
    recorder->other = "http://127.0.0.1/other";
    web->setDelegate(recorder);
    const pid_t process = upSpare();
    web->loadRequest({address()});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->settled(); }, kPageWait));
    recorder->take();

    ASSERT_EQ(kill(process, SIGKILL), 0);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->log.size() > 2 && recorder->settled(); }, kPageWait));
    EXPECT_EQ(recorder->take(),
              (LoadCalls{"fail -1005", "process ended", "should " + recorder->other + " 5", "start", "finish"}));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "另一页");
}

// A page whose process stops answering is ended once it has not answered for 4 s, and comes back
// in a new process as after a death, whether a script or its load went unanswered. The check runs
// no loop inside itself: a call due as it ends the page runs after it, in a turn of its own.
TEST_F(WebProcessesTest, APageWhoseProcessStopsAnsweringIsEndedAndComesBack)
{
    for (const bool stoppedSpare : {false, true}) {
        SCOPED_TRACE(stoppedSpare ? "given a stopped spare" : "stopped as it shows its page");
        LogCapture log;
        const StoppedPage stopped = stoppedPage(stoppedSpare, log);
        stopped.recorder->take();
        advanceWithTurns(seconds(3.999));
        EXPECT_FALSE(log.contains("stopped answering"));
        bool endedBefore = false;
        RunLoop::main().performAfter(seconds(0.001), &endedBefore, "dueAsTheCheck",
                                     [&] { endedBefore = log.contains("stopped answering"); });
        advanceWithTurns(seconds(0.002));
        EXPECT_TRUE(log.contains("web view: the web process of " + address() + " stopped answering"));
        EXPECT_TRUE(endedBefore) << "the call ran inside the check";
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] { return stopped.recorder->log.size() > 2 && stopped.recorder->settled(); }, kPageWait));
        EXPECT_EQ(stopped.recorder->take(),
                  (LoadCalls{"fail -1005", "process ended", "should " + address() + " 5", "start", "finish"}));
        EXPECT_EQ(stopped.web->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
        const auto processes = program::webProcessesOf(getpid());
        EXPECT_EQ(std::find(processes.begin(), processes.end(), stopped.process), processes.end())
            << "the stopped one was ended";
        EXPECT_TRUE(log.contains("web views: the web process of " + address() + " ended")) << "counted as a death";
    }
}

// Time a page's process waited for a core counts nothing against it: a page whose figures say its
// process waits all the time is not ended however long it is silent, whether its script went
// unanswered or the engine found it not answering. Once it no longer waits, and still does not
// answer, it is ended 4 s later.
TEST_F(WebProcessesTest, APageWhoseProcessWaitsForACoreIsNotEnded)
{
    for (const bool stoppedSpare : {false, true}) {
        SCOPED_TRACE(stoppedSpare ? "given a stopped spare" : "stopped as it shows its page");
        LogCapture log;
        const pid_t process = upSpare();
        proc.setLoopWait({});
        proc.setProcessWait(process, {});
        const StoppedPage stopped = stoppedPage(stoppedSpare, log);
        ASSERT_EQ(stopped.process, process);
        stopped.recorder->take();
        advanceWithTurnsWaiting(proc, process, seconds(20), 1);
        EXPECT_FALSE(log.contains("stopped answering"));
        advanceWithTurns(seconds(4.001));
        EXPECT_TRUE(log.contains("web view: the web process of " + address() + " stopped answering"));
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] { return stopped.recorder->log.size() > 2 && stopped.recorder->settled(); }, kPageWait));
        EXPECT_EQ(stopped.web->stringByEvaluatingJavaScriptFromString("document.title"), "公聊");
    }
}

// Only time the program itself was free to hear a page counts against it: a page whose silence
// passed while the program was held (the clock moved on, no turn of the loop ran) is not ended,
// whether its script went unanswered or the engine found it not answering. Once it answers, it
// stays.
TEST_F(WebProcessesTest, TheProgramsOwnDelayDoesNotCountAgainstAPage)
{
    for (const bool stoppedSpare : {false, true}) {
        SCOPED_TRACE(stoppedSpare ? "given a stopped spare" : "stopped as it shows its page");
        LogCapture log;
        const StoppedPage stopped = stoppedPage(stoppedSpare, log);
        Clock::advanceManual(seconds(10));
        RunLoop::main().runPending(); // late, by all of it
        RunLoop::main().runPending();
        EXPECT_FALSE(log.contains("stopped answering"));

        ASSERT_EQ(kill(stopped.process, SIGCONT), 0);
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                return stopped.recorder->settled() &&
                       stopped.web->stringByEvaluatingJavaScriptFromString("document.title") != "";
            },
            kPageWait));
        advanceWithTurns(seconds(4.001));
        EXPECT_FALSE(log.contains("stopped answering"));
        const auto processes = program::webProcessesOf(getpid());
        EXPECT_NE(std::find(processes.begin(), processes.end(), stopped.process), processes.end())
            << "it serves the page still";
    }
}

// A page still loading owes no answer to its scripts yet: its process, started for it just now (as
// after a death), may take many seconds over the load on a busy machine. Where the engine itself
// finds the process not answering meanwhile, that judgement stands.
TEST_F(WebProcessesTest, APageStillLoadingIsNotEndedForItsScriptsSilence)
{
    std::atomic<bool> asked{false};
    server.server.Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        asked = true;
        server.holdUntilReleased();
        res.set_content("<title>慢</title>", "text/html; charset=utf-8");
    });
    LogCapture log;
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
    auto recorder = std::make_shared<WebLoadRecorder>();
    web->setDelegate(recorder);
    const pid_t process = upSpare();
    web->loadRequest({address()});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->settled(); }, kPageWait));
    web->loadRequest({server.root() + "held"});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return asked.load(); }, kPageWait));
    ASSERT_EQ(kill(process, SIGSTOP), 0);
    web->evaluateJavaScript("document.title = '收到'");
    advanceWithTurns(seconds(4.001));
    EXPECT_TRUE(!log.contains("stopped answering") || log.contains("the engine finds"));
    ASSERT_EQ(kill(process, SIGCONT), 0);
    server.release();
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return web->stringByEvaluatingJavaScriptFromString("document.title") == "慢"; }, kPageWait));
}

// Scripts handed to a page as it loads are owed from its load's end: a page whose process is stuck
// from then on (here in such a script, which it runs once done with the load) is ended as any
// other. The page's own load handler holds its process until the script is handed over, and a
// while after.
TEST_F(WebProcessesTest, ScriptsHandedToALoadingPageAreOwedFromItsLoadsEnd)
{
    std::atomic<bool> inLoadHandler{false};
    server.server.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<title>忙</title><body onload=\"fetch('/busy-mark');"
                        "var end = Date.now() + 3000; while (Date.now() < end) {}\"></body>",
                        "text/html; charset=utf-8");
    });
    server.server.Get("/busy-mark", [&](const httplib::Request&, httplib::Response& res) {
        inLoadHandler = true;
        res.set_content("{}", "application/json");
    });
    LogCapture log;
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
    auto recorder = std::make_shared<WebLoadRecorder>();
    web->setDelegate(recorder);
    web->loadRequest({server.root() + "busy"});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return inLoadHandler.load(); }, kPageWait));
    web->evaluateJavaScript("while (true) {}");
    advanceWithTurns(seconds(0.5));
    ASSERT_TRUE(web->isLoading()) << "a step found the page loading: it owed nothing yet";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->settled(); }, kPageWait));
    ASSERT_EQ(recorder->log.back(), "finish");
    EXPECT_FALSE(log.contains("stopped answering"));
    advanceWithTurns(seconds(4.001));
    EXPECT_TRUE(log.contains("web view: the web process of " + server.root() + "busy stopped answering"));
}

// A load that never starts (its process does not answer) fails with a time-out as a slow one does.
TEST_F(WebProcessesTest, ALoadThatNeverStartsTimesOut)
{
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
    auto recorder = std::make_shared<WebLoadRecorder>();
    web->setDelegate(recorder);
    const pid_t process = upSpare();
    ASSERT_EQ(kill(process, SIGSTOP), 0);
    web->loadRequest({address(), URLRequestCachePolicy::UseProtocolCachePolicy, 2});
    RunLoop::main().advance(seconds(1.999));
    EXPECT_EQ(recorder->log, LoadCalls{});
    RunLoop::main().advance(seconds(0.001));
    EXPECT_EQ(recorder->take(), LoadCalls{"fail -1001"});
    kill(process, SIGKILL);
}

} // namespace
