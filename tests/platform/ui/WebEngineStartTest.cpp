// The web engine's start on a private display server that does not answer in time. Each case
// must be its process's first start of the engine: no other test of this binary makes a web view.
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/PrivateDisplay.h"
#include "platform/ui/web/UIWebView.h"
#include "platform/ui/web/WebEngine.h"
#include "tests/platform/ui/DrawnDark.h"
#include "tests/platform/ui/WebLoadRecorder.h"
#include "tests/testkit/KeepRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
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

TEST(WebEngineStartTest, AViewAfterAServerThatNeverAnsweredStartsAnotherAndDrawsInIt)
{
    const ServerScript silent("silent", ServerScript::Never);
    silent.use(kServerLate);
    EXPECT_FALSE(newView()->hasEngine());
    EXPECT_EQ(childProcesses(), std::vector<pid_t>{}); // stopped: never to come up later beside another

    const ServerScript xvfb("xvfb", ServerScript::AsXvfb);
    xvfb.use(kServerComes);
    const auto web = newView();
    ASSERT_TRUE(web->hasEngine());
    EXPECT_EQ(xvfb.starts(), 1u);

    auto recorder = std::make_shared<WebLoadRecorder>();
    web->setDelegate(recorder);
    web->loadHTMLString("<body style='margin:0;font-size:40px'>中文页面</body>");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->settled(); }, kPageWait));
    EXPECT_EQ(recorder->log.back(), "finish");
    EXPECT_TRUE(comesDrawnDark(*web, 0, 0, 320, 110, 1000)) << "four characters of 40 points, at 2x";
    keepRender(*web, "webview-on-the-second-display.png");
}

// The cases below run in a fresh run of the binary each, whose engine has not started yet.

TEST(WebEngineStartTest, AServerThatNeverAnswersIsTriedAFewTimesInAll)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const ServerScript silent("silent", ServerScript::Never);
            silent.use(kServerLate);
            LogCapture log;
            for (int view = 0; view < WebEngine::kStartTries + 2; ++view)
                if (newView()->hasEngine())
                    std::exit(100);
            if (!childProcesses().empty())
                std::exit(101);
            const auto lines = log.lines();
            std::exit(static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("Xvfb could not start") != std::string::npos;
            })));
        },
        testing::ExitedWithCode(WebEngine::kStartTries), "");
}

TEST(WebEngineStartTest, AViewMadeWhileTheEngineStartsSoonWaitsForTheSameServer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const ServerScript xvfb("xvfb", ServerScript::AsXvfb);
            xvfb.use(kServerComes);
            std::optional<bool> startedSoon;
            WebEngine::startSoon([&](bool started) { startedSoon = started; });
            const bool viewHasEngine = newView()->hasEngine();
            RunLoop::main().runUntil([&] { return startedSoon.has_value(); }, kPageWait);
            if (!viewHasEngine || startedSoon != true)
                std::exit(100);
            std::exit(static_cast<int>(xvfb.starts()));
        },
        testing::ExitedWithCode(1), "");
}

} // namespace
