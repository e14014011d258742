// lumora-standin as a process: prints its web root and chat port first, serves them, and ends
// on SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

extern char** environ;

namespace {

// Reads the child's output into `out` until two lines are complete (or, with `toEnd`, until
// the child closes it). False when 5 s pass without that.
bool readOutput(int fd, std::string& out, bool toEnd)
{
    char buffer[256];
    while (toEnd || std::count(out.begin(), out.end(), '\n') < 2) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 5000) <= 0)
            return false;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return toEnd;
        out.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

TEST(StandinExecutable, PrintsItsWebRootServesAndStopsOnSigterm)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string fixtures = LUMORA_SOURCE_DIR "/tests/fixtures/standin";
    char* argv[] = {const_cast<char*>(LUMORA_STANDIN_EXECUTABLE), const_cast<char*>("--fixtures"), fixtures.data(),
                    const_cast<char*>("--lively"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);

    std::string out;
    bool printed = readOutput(pipeFds[0], out, false);
    std::string root = out.substr(0, out.find('\n'));
    std::string chatPort = printed ? out.substr(root.size() + 1, out.find('\n', root.size() + 1) - root.size() - 1) : "";
    EXPECT_TRUE(printed);
    EXPECT_EQ(root.rfind("http://127.0.0.1:", 0), 0u) << root;
    EXPECT_EQ(root.back(), '/');

    if (printed) {
        int port = std::stoi(root.substr(std::string("http://127.0.0.1:").size()));
        auto res = httplib::Client("127.0.0.1", port).Get("/image.php");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_GT(std::stoi(chatPort), 0);
        EXPECT_NE(std::stoi(chatPort), port);
    }

    kill(child, SIGTERM);
    bool ended = readOutput(pipeFds[0], out, true);
    EXPECT_TRUE(ended) << "still running 5 s after SIGTERM";
    if (!ended)
        kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(pipeFds[0]);
}

TEST(StandinExecutable, RefusesUnknownOptions)
{
    char* argv[] = {const_cast<char*>(LUMORA_STANDIN_EXECUTABLE), const_cast<char*>("--port"), const_cast<char*>("x"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace
