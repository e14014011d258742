/*
 * Reads one program's error entries from the journal by running journalctl and parsing its JSON
 * lines. queryErrors starts the child with its output on a pipe and hands the reading end, as a
 * stream, to errorEntries, which filters and converts the lines. The child is waited for once its
 * output has been read.
 */
#include "stats/SystemLog.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

extern char** environ;

namespace SystemLog {
namespace {

constexpr const char* kErrorPriority = "3";

std::string textOf(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

} // namespace

std::vector<Entry> errorEntries(std::istream& journalLines, const std::string& facility)
{
    std::vector<Entry> entries;
    for (std::string line; std::getline(journalLines, line);) {
        // With exceptions turned off, a broken line gives a discarded value, which is not an
        // object and is skipped below.
        const auto record = nlohmann::json::parse(line, nullptr, false);
        // is_object must come first, because value() throws on anything else. A missing field
        // becomes null and matches nothing; the priority has to be the text "3", not the number.
        if (!record.is_object() || record.value("PRIORITY", nlohmann::json()) != kErrorPriority ||
            record.value("SYSLOG_IDENTIFIER", nlohmann::json()) != facility)
            continue;
        Entry entry;
        for (const auto& [key, value] : record.items())
            entry.emplace_back(key, textOf(value));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<Entry> queryErrors(const std::string& facility)
{
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of the child; the copy that adddup2 puts on its standard
    // output stays open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    std::vector<std::string> arguments = {"journalctl", "--no-pager", "--output=json", "--priority=err..err",
                                          "--identifier=" + facility};
    std::vector<char*> argv;
    // These pointers go into the strings of arguments, which must not change until the spawn is
    // done.
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, "journalctl", &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    // While this process still held the writing end, the reading below would never reach the end
    // of the stream.
    close(pipeEnds[1]);
    std::vector<Entry> entries;
    {
        // The buffer owns the descriptor and closes it at the end of this block, also when the
        // child did not start. Reading comes before waitpid, since a child blocked on a full pipe
        // would never exit.
        __gnu_cxx::stdio_filebuf<char> output(pipeEnds[0], std::ios::in);
        std::istream lines(&output);
        if (started)
            entries = errorEntries(lines, facility);
    }
    if (started)
        waitpid(pid, nullptr, 0);
    return entries;
}

} // namespace SystemLog
