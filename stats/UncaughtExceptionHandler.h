#pragma once
#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

// An uncaught exception or a fatal signal as the crash capture reports it.
struct CrashException {
    std::string name;
    std::string reason;
    int signal = 0;                      // the signal, for a crash made from one
    std::vector<std::string> addresses;  // the backtrace texts
};

// The crash capture: a last alert, the agent's record of the crash, then the process ends as
// it would have. Installing it is the agent's lauchCaughtException, which the client never calls.
class UncaughtExceptionHandler {
public:
    static constexpr const char* kSignalKey = "UncaughtExceptionHandlerSignalKey";
    static constexpr const char* kAddressesKey = "UncaughtExceptionHandlerAddressesKey";
    static constexpr const char* kSignalExceptionName = "UncaughtExceptionHandlerSignalExceptionName";
    static constexpr int kMostCrashes = 10;
    static constexpr int kSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE};

    static UncaughtExceptionHandler& share();

    bool dismissed = false;
    std::function<void(const CrashException&)> handleBlock;

    // The termination handler and the handlers of the six signals.
    static void install();
    static bool isInstalled();

    // The handlers themselves: each counts the crash, and past the tenth does nothing.
    static void handleUncaughtException(const std::string& name, const std::string& reason);
    static void handleSignal(int signal);

    // The caller's stack: the fifth to the ninth frame of at most 128.
    static std::vector<std::string> backtrace();

    // On the main thread: the alert, the block, the default handlers back, then the end.
    void handleException(const CrashException& exception);
    void validateAndSaveCriticalApplicationData() {}

    // The text form of the crash's user information, as the crash record writes it.
    static std::string userInfoText(const CrashException& exception);

    // How the process ends once a crash was handled: the signal sent again, or an abort.
    // Tests put a recorder in its place.
    static void setProcessEnder(std::function<void(const CrashException&)> ender);
    static void resetCrashCount();
    static int crashCount();

private:
    static void runOnMain(const CrashException& exception);
};
