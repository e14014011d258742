// lumora: the client on this machine, in a window when there is a display, headless otherwise.
#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "app/ConsoleLog.h"
#include "app/RememberedLogin.h"
#include "platform/foundation/DispatchQueue.h"
#include "player/front/VideoOutput.h"
#include "shell/app/LumoraAppDelegate.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>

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

} // namespace

int main(int argc, char** argv)
{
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
    lumora::AppRunner runner(options);
    if (auto problem = runner.prepare()) {
        std::cerr << "lumora: " << *problem << "\n";
        return 1;
    }
    if (!options.rememberedName.empty())
        rememberLogin(options.rememberedName, options.rememberedPassword);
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
    // A quit while the splash shows waits for the GL set-up above to end: the GL library must not
    // be working on another thread while the process tears it down.
    VideoOutput::prepareDrawing();
    if (console) {
        std::fprintf(console, "lumora: %d screens in %s, log in %s\n", runner.screensWritten(),
                     options.output.c_str(), runner.logFile().c_str());
        std::fclose(console);
    }
    return status;
}
