// A cold launch with a remembered account: the lumora program started headless with a fresh
// home holding the account, until the stand-in service has answered its automatic login.
#include "tools/standin/StandinService.h"
#include "tools/standin/ReceivedRequest.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace lumora;

namespace {

struct Answered {
    std::mutex mutex;
    std::condition_variable changed;
    int logins = 0;
};

void BM_ColdLaunchToAutomaticLogin(benchmark::State& state)
{
    StandinService service;
    if (!service.start())
        return state.SkipWithError("the stand-in service did not start");
    Answered answered;
    service.setRequestObserver([&](const ReceivedRequest& request, int status) {
        if (fieldValue(request.fields, "mtd") != "MobileService.UserService.loginWithUserInfo" || status != 200)
            return;
        std::lock_guard lock(answered.mutex);
        ++answered.logins;
        answered.changed.notify_all();
    });
    const auto scratch = std::filesystem::temp_directory_path() / ("launch-login-" + std::to_string(getpid()));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto home = scratch / std::to_string(++run);
        std::filesystem::create_directories(home);
        const std::string root = service.webRoot(), homeText = home.string(), output = (home / "out").string();
        std::vector<std::string> args = {LUMORA_PROGRAM, "--headless", "--web-root", root, "--home", homeText,
                                         "--remember-login", "lumora_demo:demo1234", "--seconds", "30",
                                         "--output", output};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int before;
        {
            std::lock_guard lock(answered.mutex);
            before = answered.logins;
        }
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        state.ResumeTiming();

        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, LUMORA_PROGRAM, &files, nullptr, argv.data(), environ);
        bool done = false;
        if (spawned == 0) {
            std::unique_lock lock(answered.mutex);
            done = answered.changed.wait_for(lock, std::chrono::seconds(30), [&] { return answered.logins > before; });
        }

        state.PauseTiming();
        posix_spawn_file_actions_destroy(&files);
        if (spawned == 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!done)
            return state.SkipWithError("the program did not log in by itself");
        state.ResumeTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
BENCHMARK(BM_ColdLaunchToAutomaticLogin)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
