// Web processes of the program killed as a machine out of memory would: the program lives on,
// and its pages come back.
#include "tests/journeys/Journey.h"

#include "tests/journeys/CrowdedCore.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/WebProcesses.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iostream>

namespace lumora {

namespace {

// Whether a web process stopped by a test has not ended (a zombie not yet reaped has).
bool stillThere(pid_t process)
{
    std::string stat;
    std::getline(std::ifstream("/proc/" + std::to_string(process) + "/stat"), stat);
    const auto nameEnd = stat.rfind(')');
    return stat.find("(WebKitWebProc") != std::string::npos && stat.compare(nameEnd, 3, ") Z") != 0;
}

// A stopped web process the program left behind would stay stopped for good.
void endIfStillThere(pid_t process)
{
    if (process > 0 && stillThere(process))
        ::kill(process, SIGKILL);
}

} // namespace

class WebProcessJourney : public Journey {
protected:
    // Waits for `done`, or for the steps to end first; whether `done` came.
    bool awaitProgram(const std::function<bool()>& done) const
    {
        return testkit::waitUntil([&] { return done() || stepsEnded(); }, launchLimit) && !stepsEnded();
    }
    // The times the stand-in was asked for the path.
    size_t asked(const std::string& path) const
    {
        size_t times = 0;
        for (const auto& request : service.requests())
            times += request.path == path;
        return times;
    }
    // Whether a line the viewer typed holding `text` went out on the room's chat connection.
    bool sent(const std::string& text)
    {
        for (const auto& session : service.chat().sessions())
            for (const auto& line : session.lines)
                if (line.find(text) != std::string::npos)
                    return true;
        return false;
    }
    // The times the program logged a line holding `text`.
    size_t loggedTimes(const std::string& text) const
    {
        const std::string all = log();
        size_t times = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
            ++times;
        return times;
    }
    // Stops the pages' processes, says a line each owes, and waits for both to be ended: within
    // about 5 s of their stop, in the time the program itself was not kept waiting for a core.
    void stopAndAwaitEnd(pid_t program, const std::vector<pid_t>& pages)
    {
        const auto stopAsked = std::chrono::steady_clock::now();
        for (const pid_t page : pages)
            EXPECT_EQ(::kill(page, SIGSTOP), 0);
        EXPECT_TRUE(testkit::waitUntil(
            [&] { return CrowdedCore::allStopped(pages[0]) && CrowdedCore::allStopped(pages[1]); },
            std::chrono::seconds(30)));
        const auto stoppedAt = std::chrono::steady_clock::now();
        const double programWaitedBefore = CrowdedCore::mainThreadRunQueueWait(program);
        std::cout << "the pages' threads all took their stop "
                  << std::chrono::duration<double>(stoppedAt - stopAsked).count() << " s after it was sent\n";
        sayInRoom("停后的一句");
        sayInRoom("停后的悄悄话", true);
        const std::string chatPages = service.webRoot() + "static/html/android/";
        EXPECT_TRUE(awaitProgram([&] {
            return logged("web view: the web process of " + chatPages + "chat.html stopped answering") &&
                   logged("web view: the web process of " + chatPages + "chatPrivate.html stopped answering");
        }));
        const std::chrono::duration<double> toEnd = std::chrono::steady_clock::now() - stoppedAt;
        const double programWaited = CrowdedCore::mainThreadRunQueueWait(program) - programWaitedBefore;
        std::cout << "the stopped pages were ended " << toEnd.count() << " s after their stop, of which the program "
                  << "waited for a core " << programWaited << " s\n";
        EXPECT_LT(toEnd.count() - programWaited, 5.5);
        // Their threads, killed, each take a turn on the crowded core to go.
        EXPECT_TRUE(awaitProgram([&] { return !stillThere(pages[0]) && !stillThere(pages[1]); }))
            << "the stopped processes were ended";
        std::cout << "their processes were gone " << std::chrono::duration<double>(std::chrono::steady_clock::now() - stoppedAt).count()
                  << " s after their stop\n";
    }
    // Says a line in the star's room, as another viewer would, in public or to the viewer alone.
    void sayInRoom(const std::string& text, bool secretly = false)
    {
        EXPECT_EQ(service.chat().pushLine("60001", R"({"cmd":501,"content":{"senderid":"20002","sendername":"小鹿","chatmsg":")" +
                                                       text + "\",\"issecrect\":\"" + (secretly ? "1" : "0") + "\"}}"),
                  1u);
    }
};


// The spare is the web process started last (the home's two chat pages loaded ahead took those
// before it). It is killed once up: one that dies before the engine knows it aborts the program
// inside the engine.
TEST_F(WebProcessJourney, TheSpareKilledOnTheHomeTakesNothingDown)
{
    const pid_t pid = launch("spare-killed-on-home.steps", {"--remember-login", "lumora_demo:demo1234"});
    ASSERT_NE(pid, 0);
    if (awaitProgram([&] { return logged("the spare web process is up"); })) {
        const auto processes = program::webProcessesOf(pid);
        ASSERT_EQ(processes.size(), 3u) << "two chat pages loaded ahead, and the spare";
        EXPECT_EQ(::kill(processes.back(), SIGKILL), 0);
    }
    awaitEnd("spare-killed-on-home.steps", pid, launchLimit + std::chrono::seconds(60));
}

// In the room the chat pages are the two processes the home loaded them in, before the spare.
// They are killed as the viewer's second line goes out, his first being on the page.
TEST_F(WebProcessJourney, ARoomsChatPagesComeBackWithTheirLinesWhenTheirProcessesAreKilled)
{
    const pid_t pid = launch("chat-pages-killed.steps", {"--remember-login", "lumora_demo:demo1234"});
    ASSERT_NE(pid, 0);
    if (awaitProgram([&] { return sent("进程走时的一句"); })) {
        auto processes = program::webProcessesOf(pid);
        ASSERT_EQ(processes.size(), 3u) << "the public and the private chat page, and the spare";
        processes.pop_back();
        for (pid_t page : processes)
            EXPECT_EQ(::kill(page, SIGKILL), 0);
        sayInRoom("进程走后的一句");
    }
    awaitEnd("chat-pages-killed.steps", pid, launchLimit + std::chrono::seconds(60));
    for (const char* page : {"chat.html", "chatPrivate.html"})
        EXPECT_TRUE(logged("web views: the web process of " + service.webRoot() + "static/html/android/" + page + " ended"))
            << page;
}

// The activity page tells the stand-in each time it has loaded. Its process is the one started
// before the spare: the page took the spare of the moment each time it was loaded, and started
// the next.
TEST_F(WebProcessJourney, APageKilledThreeTimesSaysSoAndComesBackWhenTapped)
{
    service.setRawReply("/activity.html",
                        {.body = "<html><head><meta charset='utf-8'><title>活动</title></head>"
                                 "<body style='margin:0;font-size:40px'>活动页面<script>"
                                 "window.onload = () => fetch('activity-shown', {cache: 'no-store'});"
                                 "</script></body></html>",
                         .contentType = "text/html; charset=utf-8"});
    service.setRawReply("/activity-shown", {.body = "{}"});
    showOnlyBanner("312", service.webRoot() + "activity.html");
    const pid_t pid = launch("page-killed-three-times.steps");
    ASSERT_NE(pid, 0);
    for (size_t shown = 1; shown <= 3; ++shown) {
        SCOPED_TRACE(shown);
        if (!awaitProgram([&] { return asked("/activity-shown") == shown; }))
            break;
        const auto processes = program::webProcessesOf(pid);
        ASSERT_GE(processes.size(), 2u);
        EXPECT_EQ(::kill(processes[processes.size() - 2], SIGKILL), 0);
    }
    awaitEnd("page-killed-three-times.steps", pid, launchLimit + std::chrono::seconds(60));
    EXPECT_TRUE(logged("web views: 3 web processes ended within a minute"));
    EXPECT_EQ(asked("/activity.html"), 4u) << "shown, twice again by itself, and once more for the tap";
}

// A chat page whose process stops answering (stopped here, as one stuck in a loop or swapped out
// would be) is ended and comes back in a new process, with its lines and one said meanwhile, while
// the stopped process is still stopped. The public chat page's process is the first: the home
// loaded it ahead before the private one.
TEST_F(WebProcessJourney, ARoomsChatPageWhoseProcessStopsAnsweringComesBackWithItsLines)
{
    const pid_t pid = launch("chat-page-stopped.steps", {"--remember-login", "lumora_demo:demo1234"});
    ASSERT_NE(pid, 0);
    pid_t stopped = 0;
    if (awaitProgram([&] { return sent("进程停时的一句"); })) {
        const auto processes = program::webProcessesOf(pid);
        ASSERT_EQ(processes.size(), 3u) << "the public and the private chat page, and the spare";
        stopped = processes.front();
        EXPECT_EQ(::kill(stopped, SIGSTOP), 0);
        sayInRoom("进程停后的一句");
        EXPECT_TRUE(awaitProgram([&] { return !stillThere(stopped); })) << "the stopped process was ended";
    }
    awaitEnd("chat-page-stopped.steps", pid, launchLimit + std::chrono::seconds(60));
    EXPECT_TRUE(logged("web view: the web process of " + service.webRoot() + "static/html/android/chat.html stopped answering"));
    endIfStillThere(stopped);
}

// The chat pages' processes kept waiting for a core, 20 s: moved onto one core beside two busy
// loops, at the lowest priority, the program kept off that core, lines said in the room meanwhile.
// They are slow, not hung: neither is ended. Stopped there, the loops still busy, each is ended
// within about 5 s of its stop, owing a line said then, and the pages come back with the lines. The chat pages'
// processes are the two before the spare.
TEST_F(WebProcessJourney, ARoomsPagesWaitingForACoreStayButAreEndedOnceStopped)
{
    const int core = CrowdedCore::lastAllowedCore();
    if (core < 0)
        GTEST_SKIP() << "one core: none to crowd beside the program";
    const pid_t pid = launch("chat-pages-crowded.steps", {"--remember-login", "lumora_demo:demo1234"});
    ASSERT_NE(pid, 0);
    std::vector<pid_t> pages;
    if (awaitProgram([&] { return sent("挤时的一句"); })) {
        auto processes = program::webProcessesOf(pid);
        ASSERT_EQ(processes.size(), 3u) << "the public and the private chat page, and the spare";
        pages = {processes[0], processes[1]};
        auto waited = [&] { return CrowdedCore::runQueueWait(pages[0]) + CrowdedCore::runQueueWait(pages[1]); };
        CrowdedCore crowded(core, 2);
        ASSERT_EQ(crowded.loops(), 2u);
        ASSERT_TRUE(crowded.keepOff(pid));
        for (const pid_t page : pages)
            ASSERT_TRUE(crowded.moveOnto(page));
        const double waitedBefore = waited();
        const auto crowdedAt = std::chrono::steady_clock::now();
        for (int line = 1; line <= 20 && !stepsEnded(); ++line) {
            testkit::waitUntil([&] { return std::chrono::steady_clock::now() >= crowdedAt + std::chrono::seconds(line); },
                               std::chrono::seconds(2));
            sayInRoom("挤时第" + std::to_string(line) + "句", line % 4 == 0);
        }
        const double waitedCrowded = waited() - waitedBefore;
        std::cout << "run-queue wait of the two chat pages' processes over 20 s: " << waitedCrowded << " s\n";
        EXPECT_GT(waitedCrowded, 10) << "the pages were kept waiting";
        EXPECT_FALSE(logged("stopped answering")) << "a page waiting for a core was ended";
        const bool bothStayed = stillThere(pages[0]) && stillThere(pages[1]);
        EXPECT_TRUE(bothStayed) << "a page waiting for a core was ended";
        if (bothStayed)
            stopAndAwaitEnd(pid, pages);
    }
    awaitEnd("chat-pages-crowded.steps", pid, launchLimit + std::chrono::seconds(60));
    for (const pid_t page : pages)
        endIfStillThere(page);
}

// The spare stopped once up, a banner's page given it shows that it loads; its process, which does
// not answer, is ended, and the page comes in a new one. The program is told of the stop by a link
// handed over that opens nothing: the steps tap the banner once it is logged.
TEST_F(WebProcessJourney, APageGivenAStoppedSpareShowsThatItLoadsThenComes)
{
    service.setRawReply("/activity.html",
                        {.body = "<html><head><meta charset='utf-8'><title>活动</title></head>"
                                 "<body style='margin:0;font-size:40px'>活动页面</body></html>",
                         .contentType = "text/html; charset=utf-8"});
    showOnlyBanner("312", service.webRoot() + "activity.html");
    const pid_t pid = launch("spare-stopped-page.steps");
    ASSERT_NE(pid, 0);
    pid_t stopped = 0;
    if (awaitProgram([&] { return logged("the spare web process is up"); })) {
        stopped = program::webProcessesOf(pid).back();
        EXPECT_EQ(::kill(stopped, SIGSTOP), 0);
        const testkit::ProgramEnd second = testkit::runProgram(
            LUMORA_PROGRAM,
            {"--headless", "--web-root", service.webRoot(), "--home", home.string(), "--output",
             (output / "second-launch").string(), "--open-url", roomLink("", "")},
            std::chrono::seconds(60));
        EXPECT_TRUE(second.exited) << "the second launch did not hand its link over";
        EXPECT_TRUE(awaitProgram([&] { return !stillThere(stopped); })) << "the stopped process was ended";
    }
    awaitEnd("spare-stopped-page.steps", pid, launchLimit + std::chrono::seconds(60));
    EXPECT_TRUE(logged("web view: the web process of " + service.webRoot() + "activity.html stopped answering"));
    endIfStillThere(stopped);
}

// Three deaths nobody saw (the spare killed on the home, each time once up) make the engine give
// up replacing dead processes; that lasts only while they are within a minute. A room's chat page
// killed meanwhile says it cannot be shown, and comes back by itself with its lines once the
// deaths are past, as the spare starts again; a chat page killed then comes back by itself at once.
TEST_F(WebProcessJourney, AGiveUpEndsWithTheDeathsThatCausedIt)
{
    const pid_t pid = launch("deaths-past.steps", {"--remember-login", "lumora_demo:demo1234"});
    ASSERT_NE(pid, 0);
    constexpr const char* kSpareUp = "the spare web process is up";
    auto lastSpareKilled = std::chrono::steady_clock::now();
    for (size_t up = 1; up <= 3; ++up) {
        if (!awaitProgram([&] { return loggedTimes(kSpareUp) == up; }))
            break;
        EXPECT_EQ(::kill(program::webProcessesOf(pid).back(), SIGKILL), 0);
        lastSpareKilled = std::chrono::steady_clock::now();
    }
    if (awaitProgram([&] { return sent("放弃时的一句"); })) {
        const auto processes = program::webProcessesOf(pid);
        ASSERT_EQ(processes.size(), 2u) << "the public and the private chat page: no spare meanwhile";
        EXPECT_EQ(::kill(processes.front(), SIGKILL), 0);
    }
    // The private chat page's process is the older one now. It is killed once the spares' deaths
    // are past too, so that with the chat page's it makes two within a minute.
    if (awaitProgram([&] {
            return sent("一分钟后的一句") &&
                   std::chrono::steady_clock::now() > lastSpareKilled + std::chrono::seconds(63);
        })) {
        const auto processes = program::webProcessesOf(pid);
        ASSERT_EQ(processes.size(), 3u) << "the public and the private chat page, and the spare";
        EXPECT_EQ(::kill(processes.front(), SIGKILL), 0);
        sayInRoom("进程走后的一句");
    }
    awaitEnd("deaths-past.steps", pid, launchLimit + std::chrono::seconds(60));
    const std::string all = log();
    const size_t replacedAgain = all.find("web processes that end are replaced again");
    ASSERT_NE(replacedAgain, std::string::npos);
    EXPECT_NE(all.find(kSpareUp, replacedAgain), std::string::npos) << "a spare started by itself";
    const std::string chatPages = service.webRoot() + "static/html/android/";
    EXPECT_NE(all.find("web view: loading " + chatPages + "chat.html again", replacedAgain), std::string::npos);
    EXPECT_TRUE(logged("web view: loading " + chatPages + "chatPrivate.html again"));
    EXPECT_EQ(loggedTimes("web processes that end are replaced again"), 1u);
}

} // namespace lumora
