// The web engine's start on a private display server that does not answer in time. Each case
// must be its process's first start of the engine: no other test of this binary makes a web view.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessEnvironment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/web/PrivateDisplay.h"
#include "platform/ui/web/UIWebView.h"
#include "platform/ui/web/WebEngine.h"
#include "tests/platform/ui/DarkPixels.h"
#include "tests/platform/ui/WebLoadRecorder.h"
#include "tests/testkit/KeepRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace lumora;
namespace fs = std::filesystem;

namespace {

// Long enough for Xvfb on a loaded machine; only a server that never answers waits it out.
constexpr auto kServerComes = std::chrono::milliseconds(kPageWait);
constexpr auto kServerLate = std::chrono::milliseconds(200);

// A display server in a folder of its own, which notes each of its starts in that folder.
class ServerScript {
public:
    enum Answers { Never, AsXvfb };

    ServerScript(const std::string& name, Answers answers) : m_folder(fs::temp_directory_path() / name)
    {
        fs::create_directories(m_folder);
        std::ofstream(program()) << "#!/bin/sh\n"
                                    "echo $$ >> '" << startsFile().string() << "'\n"
                                 << (answers == Never ? "exec sleep 600\n" : "exec Xvfb \"$@\"\n");
        fs::permissions(program(), fs::perms::owner_all);
        // The process's own display is the only one to use.
        ProcessEnvironment::unset("DISPLAY");
        ProcessEnvironment::unset("WAYLAND_DISPLAY");
    }
    fs::path program() const { return m_folder / "server"; }
    void use(std::chrono::milliseconds startTimeout) const { PrivateDisplay::useServer({program(), startTimeout}); }
    size_t starts() const
    {
        std::ifstream lines(startsFile());
        return std::count(std::istreambuf_iterator<char>(lines), {}, '\n');
    }

private:
    fs::path startsFile() const { return m_folder / "starts"; }
    fs::path m_folder;
};

// The processes this one started that have not been waited for: a stopped server is not among them.
std::vector<pid_t> childProcesses()
{
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        char state;
        pid_t parent = 0;
        if (fields >> state >> parent && parent == getpid())
            children.push_back(std::stoi(entry.path().filename()));
    }
    return children;
}

std::shared_ptr<UIWebView> newView() { return std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240)); }

// A page of lines handed to it by script, one a line of 60 points, as a room's chat is fed.
const std::string kLinesPage = "<body style='margin:0;font-size:40px;line-height:60px'>"
                               "<script>function run(text) {"
                               "  var line = document.createElement('div');"
                               "  line.textContent = text;"
                               "  document.body.appendChild(line);"
                               "}</script></body>";
const std::vector<std::string> kLines = {"第一行", "第二行", "第三行"};
constexpr int kLinePixels = 120; // 60 points at 2x

// The lines that show ink, of the page's first four, in a picture of it at 2x.
std::vector<bool> inkedLines(UIImage& image)
{
    std::vector<bool> inked;
    for (int line = 0; line < 4; ++line)
        inked.push_back(darkPixels(image, 0, line * kLinePixels, 640, (line + 1) * kLinePixels) > 1000);
    return inked;
}

TEST(WebEngineStartTest, AViewMadeWhileTheFirstStartIsWaitedForShowsItsLinesOnceALaterStartSucceeds)
{
    const ServerScript silent("silent", ServerScript::Never);
    silent.use(kServerComes);
    LogCapture log;
    const auto web = newView();
    auto recorder = std::make_shared<WebLoadRecorder>();
    web->setDelegate(recorder);
    web->loadHTMLString(kLinesPage);
    for (const auto& line : kLines)
        web->evaluateJavaScript("javascript:run('" + line + "')");
    RunLoop::main().runPending(); // the view asks for the engine, whose display's start begins
    // None of that waited for the display: its first start has not answered, and cannot until
    // the test ends its server.
    EXPECT_FALSE(log.contains("Xvfb could not start"));
    EXPECT_FALSE(web->hasEngine());
    const auto firstServer = childProcesses();
    ASSERT_EQ(firstServer.size(), 1u);

    const ServerScript xvfb("xvfb", ServerScript::AsXvfb);
    xvfb.use(kServerComes);
    kill(firstServer[0], SIGKILL);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->settled(); }, kPageWait));
    EXPECT_EQ(recorder->log, (LoadCalls{"should about:blank 5", "start", "finish"}));
    EXPECT_EQ(xvfb.starts(), 1u);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.innerText"), "第一行\n第二行\n第三行");

    const std::vector<bool> threeLines = {true, true, true, false};
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return inkedLines(*ViewRenderer::render(*web)) == threeLines; }, kPageWait));
    keepRender(*web, "webview-lines-after-a-late-display.png");
    const auto drawn = UIImage::imageWithContentsOfFile((AppFolders::home() / "webview-lines-after-a-late-display.png").string());
    ASSERT_TRUE(drawn);
    EXPECT_EQ(inkedLines(*drawn), threeLines);
}

// The cases below run in a fresh run of the binary each, whose engine has not started yet and
// whose home is its own. The child names that home in the parent's, where the parent then sees
// it gone, as a whole run's is.
class WebEngineFreshStartTest : public testing::Test {
protected:
    static constexpr const char* kParentHome = "LUMORA_TEST_PARENT_HOME";

    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ProcessEnvironment::setUnlessSet(kParentHome, AppFolders::home().native()); // a child keeps its parent's
    }
    void TearDown() override
    {
        std::string childHome;
        std::getline(std::ifstream(childHomeNote()), childHome);
        ASSERT_FALSE(childHome.empty());
        EXPECT_FALSE(fs::exists(childHome)) << childHome;
        fs::remove(childHomeNote());
    }
    // In the child, first.
    static void nameHome() { std::ofstream(childHomeNote()) << AppFolders::home().string() << "\n"; }

private:
    static fs::path childHomeNote() { return fs::path(std::getenv(kParentHome)) / "child-home"; }
};

TEST_F(WebEngineFreshStartTest, AServerThatNeverAnswersIsTriedAFewTimesInAll)
{
    EXPECT_EXIT(
        {
            nameHome();
            const ServerScript silent("silent", ServerScript::Never);
            silent.use(kServerLate);
            LogCapture log;
            std::vector<std::shared_ptr<UIWebView>> views;
            for (int view = 0; view < WebEngine::kStartTries + 2; ++view)
                views.push_back(newView());
            auto recorder = std::make_shared<WebLoadRecorder>();
            views[0]->setDelegate(recorder);
            views[0]->loadHTMLString(kLinesPage);
            std::optional<bool> started;
            WebEngine::startSoon([&](bool answer) { started = answer; });
            RunLoop::main().runUntil([&] { return started.has_value() && recorder->settled(); }, kPageWait);
            const bool anyEngine = std::any_of(views.begin(), views.end(), [](auto& view) { return view->hasEngine(); });
            if (started != false || anyEngine)
                std::exit(100);
            if (!childProcesses().empty())
                std::exit(101);
            // The load asked for while the engine was awaited fails once it could not start.
            if (recorder->log != LoadCalls{"fail " + std::to_string(URLErrorCannotConnectToHost)})
                std::exit(102);
            const auto lines = log.lines();
            std::exit(static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("Xvfb could not start") != std::string::npos;
            })));
        },
        testing::ExitedWithCode(WebEngine::kStartTries), "");
}

TEST_F(WebEngineFreshStartTest, AViewMadeWhileTheEngineStartsSoonWaitsForTheSameServer)
{
    EXPECT_EXIT(
        {
            nameHome();
            const ServerScript xvfb("xvfb", ServerScript::AsXvfb);
            xvfb.use(kServerComes);
            std::optional<bool> startedSoon;
            WebEngine::startSoon([&](bool started) { startedSoon = started; });
            const auto view = newView();
            RunLoop::main().runUntil([&] { return startedSoon.has_value() && view->hasEngine(); }, kPageWait);
            if (!view->hasEngine() || startedSoon != true)
                std::exit(100);
            std::exit(static_cast<int>(xvfb.starts()));
        },
        testing::ExitedWithCode(1), "");
}

} // namespace
