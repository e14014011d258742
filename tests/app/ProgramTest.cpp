// The built program, headless against a stand-in service in this process.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>

#include <condition_variable>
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

// Runs the program and waits for it, at most `timeout` of real time (then it is killed).
Finished runProgram(const std::vector<std::string>& arguments, std::chrono::seconds timeout)
{
    std::vector<char*> argv;
    std::string program = LUMORA_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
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
