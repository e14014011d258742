// lumora-standin as a process: prints its web root and chat port first, serves them, and ends
// on SIGTERM; it serves the data of the clone it is in, and says so when they are missing.
#include "platform/foundation/AppFolders.h"
#include "tests/testkit/ProgramElsewhere.h"
#include "tests/testkit/ProgramRun.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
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

// Starts the stand-in with its standard output on a pipe: its process and the pipe's reading end
// (0 and -1 when it cannot start).
std::pair<pid_t, int> startPrinting(char** argv)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {0, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t child = 0;
    const bool started = posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (!started)
        close(pipeFds[0]);
    return started ? std::pair{child, pipeFds[0]} : std::pair{pid_t(0), -1};
}

TEST(StandinExecutable, PrintsItsWebRootServesAndStopsOnSigterm)
{
    std::string fixtures = LUMORA_SOURCE_DIR "/tests/fixtures/standin";
    char* argv[] = {const_cast<char*>(LUMORA_STANDIN_EXECUTABLE), const_cast<char*>("--fixtures"), fixtures.data(),
                    const_cast<char*>("--lively"), nullptr};
    const auto [child, output] = startPrinting(argv);
    ASSERT_NE(child, 0);

    std::string out;
    bool printed = readOutput(output, out, false);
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
    bool ended = readOutput(output, out, true);
    EXPECT_TRUE(ended) << "still running 5 s after SIGTERM";
    if (!ended)
        kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(output);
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

// Copied into a clone of its own, the stand-in serves that clone's fixtures and the media beside
// it; with none above it, it says which it is missing and where it looked, and serves nothing.
TEST(StandinExecutable, ServesTheDataOfTheCloneItIsInOrSaysWhatIsMissing)
{
    namespace fs = std::filesystem;
    const auto base = lumora::AppFolders::home() / "standin-elsewhere";
    lumora::testkit::ProgramElsewhere standin(LUMORA_STANDIN_EXECUTABLE, base / "clone");
    const auto err = base / "err.txt";
    auto bare = lumora::testkit::runProgram(standin.executable(), {}, std::chrono::seconds(60), {"/dev/null", err});
    ASSERT_TRUE(bare.exited);
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(lumora::testkit::readWholeFile(err),
              "lumora-standin: cannot find the fixtures: no tests/fixtures/standin in " +
                  standin.executable().parent_path().string() + " or any folder above it\n");

    for (const char* shared : {"resources", "tools/standin/pages"})
        standin.linkFromSource(shared);
    fs::create_directory_symlink(LUMORA_STANDIN_MEDIA, standin.executable().parent_path() / "media");
    // Its own fixtures: the real ones, but for a published version no other clone has.
    const auto fixtures = standin.clone() / "tests/fixtures/standin";
    fs::create_directories(fixtures);
    for (const auto& entry : fs::directory_iterator(LUMORA_SOURCE_DIR "/tests/fixtures/standin"))
        if (entry.path().filename() != "lookup.json")
            fs::create_symlink(entry.path(), fixtures / entry.path().filename());
    std::ofstream(fixtures / "lookup.json") << R"({"trackId": "000000000", "version": "9.9.9"})";

    std::string program = standin.executable().string();
    char* argv[] = {program.data(), nullptr};
    const auto [child, output] = startPrinting(argv);
    ASSERT_NE(child, 0);
    std::string out;
    EXPECT_TRUE(readOutput(output, out, false));
    const std::string root = out.substr(0, out.find('\n'));
    if (root.rfind("http://127.0.0.1:", 0) == 0) {
        httplib::Client client("127.0.0.1", std::stoi(root.substr(std::string("http://127.0.0.1:").size())));
        auto lookup = client.Get("/lookup?id=000000000");
        ASSERT_TRUE(lookup);
        EXPECT_NE(lookup->body.find("9.9.9"), std::string::npos) << lookup->body;
        auto clip = client.Get("/media/clip.flv");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->status, 200);
    }
    kill(child, SIGTERM);
    readOutput(output, out, true);
    close(output);
    auto ended = lumora::testkit::waitForProgram(child, std::chrono::seconds(30));
    EXPECT_TRUE(ended.exited);
}

} // namespace
