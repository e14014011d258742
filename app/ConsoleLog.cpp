#include "app/ConsoleLog.h"

#include <fcntl.h>
#include <unistd.h>

namespace lumora {

std::FILE* redirectConsoleToLog(const std::filesystem::path& logFile)
{
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0)
        return nullptr;
    std::fflush(stdout);
    std::fflush(stderr);
    const int console = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0); // not for the processes the client starts
    std::FILE* consoleStream = console < 0 ? nullptr : ::fdopen(console, "w");
    const bool redirected = consoleStream && ::dup2(log, STDOUT_FILENO) >= 0 && ::dup2(log, STDERR_FILENO) >= 0;
    ::close(log);
    if (!redirected) {
        if (consoleStream)
            std::fclose(consoleStream);
        return nullptr;
    }
    // A line at a time, so that printed and logged lines keep their order in the file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return consoleStream;
}

} // namespace lumora
