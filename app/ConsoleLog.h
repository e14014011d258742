#pragma once
#include <cstdio>
#include <filesystem>

namespace lumora {

// Sends standard output and standard error to the log file, so that everything the client, its
// engine and the GL set-up print lands there, in the order printed. Answers a stream on the
// original standard output for what is meant for the person at the console; null when the log
// cannot be written (nothing is redirected then).
std::FILE* redirectConsoleToLog(const std::filesystem::path& logFile);

} // namespace lumora
