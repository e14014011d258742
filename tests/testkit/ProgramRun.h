#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace lumora::testkit {

// How a program started by a test ended.
struct ProgramEnd {
    bool exited = false; // false: it was killed, by a signal or for running over its time
    int status = -1;     // the exit status when it exited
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

// A file's whole text, empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

} // namespace lumora::testkit
