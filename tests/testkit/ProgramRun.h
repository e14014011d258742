#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumora::testkit {

// How a program started by a test ended.
struct ProgramEnd {
    bool exited = false; // false: it was killed, by a signal or for running over its time
    int status = -1;     // the exit status when it exited
    int signal = 0;      // the signal that ended it, when one did
};

// Where the program's standard output and standard error go.
struct ProgramConsole {
    std::filesystem::path out = "/dev/null";
    std::filesystem::path err = "/dev/null";
};

// Runs the program with the arguments and waits for it, at most `timeout` of real time (then
// it is killed).
ProgramEnd runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::chrono::seconds timeout, const ProgramConsole& console = {});

// Waits for a program started by the test to end, at most `timeout` of real time (then it is
// killed).
ProgramEnd waitForProgram(pid_t pid, std::chrono::seconds timeout);

// Checks `done` every few milliseconds until it holds or `timeout` of real time has passed: for
// what another process does, which no clock of ours can move. Returns done().
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds timeout);

// A file's whole text, empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

} // namespace lumora::testkit
