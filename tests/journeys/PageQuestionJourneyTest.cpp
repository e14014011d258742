// A page's confirm() as a user meets it: the question over the page, answered by a tap, while
// the program runs on.
#include "tests/journeys/Journey.h"

#include "tests/testkit/ProgramRun.h"

#include <csignal>

namespace lumora {
namespace {

constexpr const char* kQuestionUp = "a page asks a question";

} // namespace

class PageQuestionJourney : public Journey {
protected:
    // The home list's only banner opens a page that asks confirm() once shown, and again at each
    // tap on it, writing each answer into the page.
    void SetUp() override
    {
        Journey::SetUp();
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
    }
};

TEST_F(PageQuestionJourney, APageAsksAndTheProgramRunsOnUntilItIsStopped)
{
    const pid_t pid = launch("page-question.steps");
    ASSERT_NE(pid, 0);
    // The steps end with a question up; a step that falls short ends the run by itself.
    const bool ended = testkit::waitUntil([&] { return stepsEnded(); }, launchLimit);
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(ended) << "the steps stalled (the screens and the log are in " << output << ")";
    awaitEnd("page-question.steps", pid, std::chrono::seconds(15));
}

// A room that a second launch's link opens while a page's question is up goes beneath the
// question, which stays in reach; the room's chat draws meanwhile, and once the question is
// answered the room is the user's.
TEST_F(PageQuestionJourney, ARoomALinkOpensWhileAPageAsksGoesBeneathTheQuestion)
{
    const pid_t pid = launch("page-question-room-link.steps", {"--remember-login", "lumora_demo:demo1234"});
    ASSERT_NE(pid, 0);
    if (testkit::waitUntil([&] { return logged(kQuestionUp) || stepsEnded(); }, launchLimit) && !stepsEnded()) {
        handOver(roomLink("20001", "60001"));
        // A line said in the room once the program's chat connection has entered it.
        const std::string line =
            R"({"cmd":501,"content":{"senderid":"20002","sendername":"小鹿","chatmsg":"问题之下的一句"}})";
        testkit::waitUntil([&] { return service.chat().pushLine("60001", line) > 0 || stepsEnded(); }, launchLimit);
    }
    awaitEnd("page-question-room-link.steps", pid, launchLimit + std::chrono::seconds(60));
}

} // namespace lumora
