// The built program, headless against a stand-in service in this process.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

struct Finished {
    bool exited = false;
    int status = -1;
};

// Where the program's standard output and standard error go.
struct Console {
    std::filesystem::path out = "/dev/null";
    std::filesystem::path err = "/dev/null";
};

// Runs the program and waits for it, at most `timeout` of real time (then it is killed).
Finished runProgram(const std::vector<std::string>& arguments, std::chrono::seconds timeout,
                    const Console& console = {})
{
    std::vector<char*> argv;
    std::string program = LUMORA_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, console.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, console.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return {};

    std::mutex mutex;
    std::condition_variable done;
    Finished finished;
    std::thread waiter([&] {
        int status = 0;
        waitpid(pid, &status, 0);
        std::lock_guard lock(mutex);
        finished = {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, timeout, [&] { return finished.exited || finished.status != -1; }))
        kill(pid, SIGKILL);
    lock.unlock();
    waiter.join();
    return finished;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(Program, LaterLaunchAsksForTheOpeningImageAndWritesScreensAndLog)
{
    lumora::StandinService service;
    ASSERT_TRUE(service.start());
    auto home = lumora::AppFolders::home();
    // A later launch: the guide was seen before.
    lumora::UserDefaults::standardUserDefaults().setBool(true, "everLaunched");
    ASSERT_TRUE(lumora::UserDefaults::standardUserDefaults().synchronize());
    auto output = home / "program-output";

    auto finished = runProgram({"--headless", "--web-root", service.webRoot(), "--home", home.string(),
                                "--seconds", "2", "--output", output.string()},
                               std::chrono::seconds(20));
    ASSERT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 0);
    EXPECT_TRUE(std::filesystem::exists(output / "screen-001.png"));
    EXPECT_NE(readFile(output / "lumora.log").find("screen written: screen-001.png"), std::string::npos);
    bool askedForOpeningImage = false;
    for (const auto& request : service.requests())
        if (request.fields.count("mtd") && request.fields.at("mtd") == "MobileService.OpenImgService.getOpenImg")
            askedForOpeningImage = true;
    EXPECT_TRUE(askedForOpeningImage);
}

TEST(Program, BadOptionsStopItWithUsage)
{
    auto finished = runProgram({"--seconds", "soon"}, std::chrono::seconds(10));
    ASSERT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 2);
}

TEST(Program, RefusesAHomeItCannotWriteAndAWebRootWithoutAHostOrPort)
{
    const auto err = lumora::AppFolders::home() / "program-refusal.txt";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{"--headless", "--home", "/proc", "--seconds", "1"}, 1, "cannot write in the home folder /proc"},
        {{"--headless", "--web-root", "http://127.0.0.1:99999/", "--seconds", "1"}, 2, "--web-root"},
        {{"--headless", "--web-root", "http:///lumora/", "--seconds", "1"}, 2, "--web-root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        auto finished = runProgram(c.arguments, std::chrono::seconds(10), {"/dev/null", err});
        ASSERT_TRUE(finished.exited);
        EXPECT_EQ(finished.status, c.status);
        EXPECT_NE(readFile(err).find(c.says), std::string::npos) << readFile(err);
    }
}

// A service that is not there, or answers what is no reply, leaves a line per failed request
// in the log; standard output holds the closing summary alone, whatever the client printed.
TEST(Program, LogsEveryFailedRequestAndKeepsTheConsoleForTheSummary)
{
    lumora::StandinService service;
    ASSERT_TRUE(service.start());
    std::string closedRoot;
    {
        lumora::StandinService gone;
        ASSERT_TRUE(gone.start());
        closedRoot = gone.webRoot();
    }
    service.setRawReply("/MServices.php", {200, "<html>not a reply</html>", "text/html"});
    auto home = lumora::AppFolders::home();
    lumora::UserDefaults::standardUserDefaults().setBool(true, "everLaunched");
    ASSERT_TRUE(lumora::UserDefaults::standardUserDefaults().synchronize());

    for (const std::string& root : {closedRoot, service.webRoot()}) {
        SCOPED_TRACE(root);
        auto output = home / "program-failures";
        std::filesystem::remove_all(output);
        const auto out = home / "program-stdout.txt";
        auto finished = runProgram({"--headless", "--web-root", root, "--home", home.string(), "--seconds", "2",
                                    "--output", output.string()},
                                   std::chrono::seconds(20), {out, "/dev/null"});
        ASSERT_TRUE(finished.exited);
        EXPECT_EQ(finished.status, 0);
        const std::string log = readFile(output / "lumora.log");
        EXPECT_NE(log.find("request failed: MobileService.OpenImgService.getOpenImg: "), std::string::npos) << log;
        const std::string console = readFile(out);
        EXPECT_EQ(console.rfind("lumora: ", 0), 0u) << console;
        EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    }
}
