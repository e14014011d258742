// Web processes of the program killed as a machine out of memory would: the program lives on,
// and its pages come back.
#include "tests/journeys/Journey.h"

#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/WebProcesses.h"

#include <csignal>

namespace lumora {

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
    auto secondLineSent = [&] {
        for (const auto& session : service.chat().sessions())
            for (const auto& line : session.lines)
                if (line.find("进程走时的一句") != std::string::npos)
                    return true;
        return false;
    };
    if (awaitProgram(secondLineSent)) {
        auto processes = program::webProcessesOf(pid);
        ASSERT_EQ(processes.size(), 3u) << "the public and the private chat page, and the spare";
        processes.pop_back();
        for (pid_t page : processes)
            EXPECT_EQ(::kill(page, SIGKILL), 0);
        EXPECT_EQ(service.chat().pushLine(
                      "60001", R"({"cmd":501,"content":{"senderid":"20002","sendername":"小鹿","chatmsg":"进程走后的一句"}})"),
                  1u);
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

} // namespace lumora
