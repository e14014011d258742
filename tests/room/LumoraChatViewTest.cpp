// The room's chat pages of the stand-in service in real web views: what the page holds after
// each message, read back from its document.
#include "room/LumoraChatView.h"

#include "platform/foundation/AppFolders.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "platform/ui/web/WebEngine.h"
#include "tests/room/ChatPageVisit.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/WebProcesses.h"

#include <nlohmann/json.hpp>

#include <signal.h>
#include <unistd.h>
#include <utility>

namespace {

using namespace lumora;
using namespace std::chrono_literals;

class LumoraChatViewTest : public ServiceLoopbackTest {
protected:
    std::shared_ptr<LumoraChatView> page = LumoraChatView::initWithFrame(CGRectMake(0, 0, 320, 475), true);

    std::string eval(const std::string& script) { return page->webView()->stringByEvaluatingJavaScriptFromString(script); }
    int linesShown() { return std::atoi(eval("document.getElementById('lines').childNodes.length").c_str()); }
    // The chat text of the n-th line shown (the text after "说：").
    std::string chatText(int n)
    {
        return eval("document.getElementById('lines').childNodes[" + std::to_string(n) + "].lastChild.textContent");
    }
    // The page gets what came since its last lines once the pace allows (time is manual here).
    bool waitForLines(int count)
    {
        RunLoop::main().advance(LumoraChatView::kChatPace);
        return RunLoop::main().runUntil([&] { return linesShown() == count; }, 30s);
    }
};

TEST_F(LumoraChatViewTest, MessagesSentWhileThePageLoadsAreShownInOrderOnceItHas)
{
    page->loadWebRequest();
    EXPECT_FALSE(page->isLoadFinished());
    page->loadChatMsg(chatLine("晚风听歌", "第一句"));
    page->loadChatMsg(chatLine("夜猫子", "第二句"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return page->isLoadFinished(); }, 30s));
    page->loadChatMsg(chatLine("晚风听歌", "第三句"));

    ASSERT_TRUE(waitForLines(3));
    EXPECT_EQ(chatText(0), "第一句");
    EXPECT_EQ(chatText(1), "第二句");
    EXPECT_EQ(chatText(2), "第三句");
    EXPECT_EQ(eval("appVersion"), "1.1.0"); // the greeting came first
    EXPECT_EQ(eval("document.title"), "公聊");

    // A reload starts an empty page, which gets what was sent meanwhile.
    page->loadWebRequest();
    page->loadChatMsg(chatLine("夜猫子", "第四句"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return page->isLoadFinished(); }, 30s));
    ASSERT_TRUE(waitForLines(1));
    EXPECT_EQ(chatText(0), "第四句");
}

// A burst read from the socket in one turn goes to the page as one script; a message the page
// cannot read keeps none of the others from it.
TEST_F(LumoraChatViewTest, ABurstInOneTurnReachesThePageWholeAndInOrder)
{
    page->loadWebRequest();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return page->isLoadFinished(); }, 30s));
    for (int n = 0; n < 40; ++n) {
        page->loadChatMsg(chatLine("晚风听歌", "第" + std::to_string(n) + "句"));
        if (n == 20)
            page->loadChatMsg("{not json");
    }
    ASSERT_TRUE(waitForLines(40));
    EXPECT_EQ(chatText(0), "第0句");
    EXPECT_EQ(chatText(21), "第21句");
    EXPECT_EQ(chatText(39), "第39句");
}

TEST_F(LumoraChatViewTest, HostileTextsAreShownAsTheyStandAndRunNothing)
{
    page->loadWebRequest();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return page->isLoadFinished(); }, 30s));
    const std::string texts[] = {
        "it's",
        "');document.title='owned';('",
        "back\\slash\\' and \\\\'",
        "a\u2028line\u2029separator",
        "</script><script>document.title='owned'</script>",
        "\"double\" and `tick` ${document.title}",
        "tab\there\rcarriage\nnewline",
    };
    int shown = 0;
    for (const auto& text : texts) {
        page->loadChatMsg(chatLine("夜猫子", text));
        ASSERT_TRUE(waitForLines(++shown)) << text;
        EXPECT_EQ(chatText(shown - 1), text);
    }
    EXPECT_EQ(eval("document.title"), "公聊");
}

// The page's process killed, the page comes back by itself with the lines it had, then those that
// came meanwhile; killed again until the engine stops replacing dead processes, the chat area says
// so, and a tap there brings the page back with its lines.
TEST_F(LumoraChatViewTest, APageWhoseProcessDiesComesBackWithItsLines)
{
    WebEngine::replaceDeadProcessesAgain();
    // The process the page view takes next: the spare, once up.
    auto upSpare = [] {
        EXPECT_TRUE(RunLoop::main().runUntil([] { return WebEngine::spareIsUp(); }, 30s));
        return program::webProcessesOf(getpid()).back();
    };
    pid_t process = upSpare();
    page->loadWebRequest();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return page->isLoadFinished(); }, 30s));
    page->loadChatMsg(chatLine("晚风听歌", "第一句"));
    page->loadChatMsg(chatLine("夜猫子", "第二句"));
    ASSERT_TRUE(waitForLines(2));

    pid_t next = upSpare();
    ASSERT_EQ(kill(process, SIGKILL), 0);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !page->isLoadFinished(); }, 30s));
    page->loadChatMsg(chatLine("晚风听歌", "第三句"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return page->isLoadFinished(); }, 30s));
    ASSERT_TRUE(waitForLines(3));
    EXPECT_EQ(chatText(0), "第一句");
    EXPECT_EQ(chatText(1), "第二句");
    EXPECT_EQ(chatText(2), "第三句");
    EXPECT_EQ(eval("appVersion"), "1.1.0");

    for (int death = 2; death <= WebEngine::kDeathsToGiveUp; ++death) {
        process = std::exchange(next, upSpare());
        ASSERT_EQ(kill(process, SIGKILL), 0);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !page->isLoadFinished(); }, 30s));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return page->isLoadFinished() || page->webView()->saysPageUnavailable(); }, 30s));
    }
    ASSERT_TRUE(page->webView()->saysPageUnavailable());
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 475));
    window->makeKeyAndVisible();
    window->addSubview(page);
    auto word = uitest::findByText(*window, LumoraChatView::kUnavailableText);
    ASSERT_TRUE(word);
    ViewRenderer::renderToPNG(*page, (AppFolders::home() / "chat-unavailable.png").string());
    page->loadChatMsg(chatLine("夜猫子", "第四句"));
    uitest::tap(*word);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return page->isLoadFinished(); }, 30s));
    ASSERT_TRUE(waitForLines(4));
    EXPECT_EQ(chatText(0), "第一句");
    EXPECT_EQ(chatText(3), "第四句");
}

TEST_F(LumoraChatViewTest, OnlyTheThreeChatPagesOfTheServiceMayLoad)
{
    const std::string root = service.webRoot();
    const std::pair<std::string, bool> cases[] = {
        {root + "static/html/android/chat.html", true},
        {root + "static/html/android/chatPrivate.html", true},
        {root + "static/html/android/acChat.html", true},
        {root + "static/html/android/chat%2Ehtml", true}, // escapes are read as what they spell
        {root + "static/html/android/chat.html?x=1", false},
        {root + "static/html/android/../android/chat.html", false},
        {root + "static/html/android/other.html", false},
        {root + "img/chat.html", false},
        {"http://127.0.0.2/static/html/android/chat.html", false},
        {"javascript:alert(1)", false},
        {root + "static/html/android/chat.html%zz", false},
    };
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(page->webViewShouldStartLoadWithRequest(page->webView().get(), {address}, UIWebViewNavigationTypeOther),
                  allowed)
            << address;
}

} // namespace
