// A page's confirm() as a user meets it: the question over the page, answered by a tap, while
// the program runs on.
#include "tests/journeys/Journey.h"

#include "tests/testkit/ProgramRun.h"

#include <csignal>

namespace lumora {

using PageQuestionJourney = Journey;

TEST_F(PageQuestionJourney, APageAsksAndTheProgramRunsOnUntilItIsStopped)
{
    service.setRawReply(
        "/ask.html",
        {.body = "<html><head><meta charset='utf-8'><title>活动</title></head><body style='margin:0;font-size:40px'>"
                 "<p id='answer'>活动页面</p><div onclick='ask()' style='height:600px'>再问一次</div><script>"
                 "let asked = 0;"
                 "function ask() {"
                 "  const yes = confirm('删除这条记录吗？');"
                 "  document.getElementById('answer').textContent = '第' + ++asked + '问' + (yes ? '已确定' : '已取消');"
                 "}"
                 "window.onload = () => setTimeout(ask, 0);"
                 "</script></body></html>",
         .contentType = "text/html; charset=utf-8"});
    showOnlyBanner("311", service.webRoot() + "ask.html");
    const pid_t pid = launch("page-question.steps");
    ASSERT_NE(pid, 0);
    auto logged = [&](const std::string& line) { return log().find(line) != std::string::npos; };
    // The steps end with a question up; a step that falls short ends the run by itself.
    const bool ended = testkit::waitUntil([&] { return logged("steps done") || logged("fell short"); }, launchLimit);
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(ended) << "the steps stalled (the screens and the log are in " << output << ")";
    awaitEnd("page-question.steps", pid, std::chrono::seconds(15));
}

} // namespace lumora
