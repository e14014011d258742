/*
 * Catches uncaught exceptions and the signals in kSignals, reports each crash on the main thread
 * and then ends the process. onTerminate and onSignal lead to the two static handlers, which count
 * the crash, build a CrashException and pass it through runOnMain to handleException. That method
 * shows the alert, calls handleBlock, takes the handlers out and calls the process ender. The
 * crash count, the installed flag and the ender are shared by the whole process.
 */
#include "stats/UncaughtExceptionHandler.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/UIAlertView.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <execinfo.h>
#include <memory>
#include <unistd.h>

using namespace lumora;

namespace crashcapture {

std::atomic<int> g_crashes{0};
std::atomic<bool> g_installed{false};

// An empty function stands for defaultEnd, so passing an empty one to setProcessEnder brings the
// default back.
std::function<void(const CrashException&)>& ender()
{
    static std::function<void(const CrashException&)> end;
    return end;
}

void defaultEnd(const CrashException& exception)
{
    // handleException has put the default handlers back by now, so the signal is not caught here
    // again. The abort serves crashes without a signal and a kill that returns.
    if (exception.signal != 0)
        kill(getpid(), exception.signal);
    std::abort();
}

void onTerminate()
{
    std::string reason = "unknown";
    std::string name = "std::terminate";
    // terminate can also be called with no exception in flight; name and reason then keep their
    // first values. Rethrowing is the way to get at the exception's type, and one not derived from
    // std::exception keeps them too.
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            name = "std::exception";
            reason = error.what();
        } catch (...) {
        }
    }
    UncaughtExceptionHandler::handleUncaughtException(name, reason);
    // A terminate handler must not return, but the call above can, for example once the crash
    // limit is passed.
    std::abort();
}

void onSignal(int signal) { UncaughtExceptionHandler::handleSignal(signal); }

} // namespace crashcapture

using namespace crashcapture;

UncaughtExceptionHandler& UncaughtExceptionHandler::share()
{
    static UncaughtExceptionHandler handler;
    return handler;
}

void UncaughtExceptionHandler::install()
{
    std::set_terminate(&onTerminate);
    for (int signal : kSignals)
        std::signal(signal, &onSignal);
    g_installed = true;
}

bool UncaughtExceptionHandler::isInstalled() { return g_installed; }

std::vector<std::string> UncaughtExceptionHandler::backtrace()
{
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    // backtrace_symbols returns one allocated block, so a single free releases the array and its
    // texts. It can be null, which the loop checks.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    std::vector<std::string> texts;
    // With 20 frames this takes indexes 4 to 8, with 6 frames just 4 and 5, and with 4 or fewer
    // none.
    for (int i = 4; symbols && i < std::min(count, 9); ++i)
        texts.emplace_back(symbols.get()[i]);
    return texts;
}

void UncaughtExceptionHandler::runOnMain(const CrashException& exception)
{
    // The lambda holds a reference to the caller's temporary, so it has to finish before this call
    // returns.
    RunLoop::main().postSync([&exception] { share().handleException(exception); });
}

void UncaughtExceptionHandler::handleUncaughtException(const std::string& name, const std::string& reason)
{
    // The tenth crash is still handled, as 10 > 10 is false; the eleventh returns here. The count
    // goes on rising until resetCrashCount.
    if (++g_crashes > kMostCrashes)
        return;
    runOnMain({name, reason, 0, backtrace()});
}

void UncaughtExceptionHandler::handleSignal(int signal)
{
    if (++g_crashes > kMostCrashes)
        return;
    runOnMain({kSignalExceptionName, stringWithFormat("Signal %d was raised.", signal), signal, backtrace()});
}

std::string UncaughtExceptionHandler::userInfoText(const CrashException& exception)
{
    nlohmann::json info = {{kAddressesKey, exception.addresses}};
    if (exception.signal != 0)
        info[kSignalKey] = exception.signal;
    // The default dump throws on invalid UTF-8; this mode writes a replacement character in its
    // place.
    return info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void UncaughtExceptionHandler::handleException(const CrashException& exception)
{
    validateAndSaveCriticalApplicationData();
    std::string details;
    for (const auto& address : exception.addresses)
        details += (details.empty() ? "" : "\n") + address;
    auto alert = std::make_shared<UIAlertView>(
        "Unhandled exception",
        "You can try to continue but the application may be unstable.\n\nDebug details follow:\n" + exception.reason +
            "\n" + details,
        std::weak_ptr<UIAlertViewDelegate>(), "Quit", std::vector<std::string>{"Continue"});
    alert->show();
    if (handleBlock)
        handleBlock(exception);
    // The exchange restores the defaults once, and leaves the process's handlers alone when
    // install was not called. It must come before the end, or a signal sent again would come back
    // to onSignal.
    if (g_installed.exchange(false)) {
        std::set_terminate(nullptr);
        for (int signal : kSignals)
            std::signal(signal, SIG_DFL);
    }
    if (auto& end = ender())
        end(exception);
    else
        defaultEnd(exception);
}

void UncaughtExceptionHandler::setProcessEnder(std::function<void(const CrashException&)> end)
{
    ender() = std::move(end);
}

void UncaughtExceptionHandler::resetCrashCount() { g_crashes = 0; }

int UncaughtExceptionHandler::crashCount() { return g_crashes; }
