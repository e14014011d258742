// lumora: the client on this machine, in a window when there is a display, headless otherwise.
#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "app/ConsoleLog.h"
#include "app/HomeLock.h"
#include "app/HomeNotices.h"
#include "app/LinkHandover.h"
#include "app/RememberedLogin.h"
#include "app/StartupNotice.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "player/front/VideoOutput.h"
#include "service/BalanceLooks.h"
#include "service/PaidSend.h"
#include "shell/app/LumoraAppDelegate.h"
#include "stats/BackgroundWorker.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sys/stat.h>

namespace {

std::atomic<bool> g_stop{false};

void requestStop(int) { g_stop = true; }

// While the splash shows, the player's way of drawing is settled (a GL set-up, a second or so
// in software, to learn whether it renders on a GPU), so that the first room does not wait for
// it. Off the main thread, so that the splash is drawn and counted without waiting for it.
void prepareThePlayersDrawing()
{
    lumora::DispatchQueue::global()->async([] { VideoOutput::prepareDrawing(); });
}

// Holds the home for this process, or says why it cannot and answers the exit status. A link
// for a home in use is handed to the program running there.
std::optional<int> holdTheHome(const lumora::AppOptions& options, const std::filesystem::path& home)
{
    const bool windowed = !lumora::AppRunner::headlessFor(options);
    const auto lock = lumora::HomeLock::take(home);
    if (lock.outcome() == lumora::HomeLock::Outcome::Failed) {
        lumora::showStartupNotice(lumora::homeUnusableNotice(lock.detail(), windowed));
        return 1;
    }
    if (lock.outcome() == lumora::HomeLock::Outcome::HeldElsewhere) {
        const bool handed = !options.openURL.empty() && lumora::LinkHandover::send(home, options.openURL);
        lumora::showStartupNotice(lumora::homeInUseNotice(home, lock.detail(), windowed, handed));
        return lumora::AppRunner::kHomeInUse;
    }
    lumora::LinkHandover::serve(home, [](const std::string& handed) { lumora::AppRunner::openLink(handed); });
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: the link hand-over's, the network's, the player's.
    lumora::RunLoop::claimMain();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << lumora::AppOptions::usage();
        return 0;
    }
    auto parsed = lumora::AppOptions::parse(arguments);
    if (auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << "lumora: " << *problem << "\n" << lumora::AppOptions::usage();
        return 2;
    }
    const auto& options = std::get<lumora::AppOptions>(parsed);
    // Without its resources nothing the program shows or asks for is right: it says what is
    // missing once, before it holds a home or reads a value of its configuration.
    if (auto problem = lumora::AppFolders::bundleProblem()) {
        lumora::showStartupNotice({"lumora: " + *problem + "\n", "提示", "找不到程序的资源文件，程序不能启动。",
                                   !lumora::AppRunner::headlessFor(options)});
        return 1;
    }
    // What the program makes (the home's folders and files, the web engine's stores, the
    // screens and the log) is the user's alone: it holds a stored login and purchases.
    ::umask(077);
    const auto home = options.home.empty() ? lumora::AppFolders::home() : options.home;
    if (auto status = holdTheHome(options, home))
        return *status;
    lumora::AppRunner runner(options);
    if (auto problem = runner.prepare()) {
        std::cerr << "lumora: " << *problem << "\n";
        return 1;
    }
    if (!options.rememberedName.empty())
        rememberLogin(options.rememberedName, options.rememberedPassword);
    // A paid send that was out when the last run ended is settled by this run's first balance read.
    PaidSend::settleKeptSends();
    // While sends are unsettled, the balance is read when the user looks at it.
    BalanceLooks::start();
    // Headless, the log goes beside the pictures: everything the client and its engine print.
    std::FILE* console = nullptr;
    if (runner.isHeadless() && !(console = lumora::redirectConsoleToLog(runner.logFile()))) {
        std::cerr << "lumora: cannot write " << runner.logFile() << "\n";
        return 1;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    prepareThePlayersDrawing();
    int status = runner.run(std::make_shared<LumoraAppDelegate>(), g_stop);
    // The statistics agent gets its last second here, while everything it uses is alive; a
    // post that still hangs then is given up, its record kept for the next launch.
    const bool statisticsEnded = BackgroundWorker::finish();
    lumora::LinkHandover::stopServing(home);
    // A quit while the splash shows waits for the GL set-up above to end: the GL library must not
    // be working on another thread while the process tears it down.
    VideoOutput::prepareDrawing();
    if (console) {
        std::fprintf(console, "lumora: %d screens in %s, log in %s\n", runner.screensWritten(),
                     options.output.c_str(), runner.logFile().c_str());
        std::fclose(console);
    }
    // A post given up above still waits on the agent's thread (its record is kept already, and
    // only once): the process ends here, before any static is destroyed under it.
    if (!statisticsEnded) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
