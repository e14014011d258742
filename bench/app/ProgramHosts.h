#pragma once
// The hosts a run of the real program talks to, on loopback: the stand-in service, the
// statistics host and the update-check host, with the options that point the program at them.
#include "tools/standin/SharedConstants.h"
#include "tools/standin/StandinService.h"
#include "tools/standin/StatisticsHost.h"
#include "tools/standin/UpdateCheckHost.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumora::bench {

struct ProgramHosts {
    StandinService service;
    StatisticsHost statistics{SharedConstants::load(StandinService::defaultClientConfig())};
    UpdateCheckHost updates;
    bool started = service.start() && statistics.start() && updates.start();

    std::vector<std::string> options() const
    {
        return {"--web-root", service.webRoot(), "--statistics-host", statistics.root(), "--update-check-host",
                updates.root()};
    }

    // The command line of a headless run of `program` for `seconds` against these hosts, with its
    // home, the folder for its screens and log, and its steps.
    std::vector<std::string> headlessRun(const std::string& program, int seconds, const std::filesystem::path& home,
                                         const std::filesystem::path& output, const std::filesystem::path& steps) const
    {
        return run(program, seconds, home, steps, {"--headless", "--output", output.string()});
    }
    // The same in a window, on the display of the program's environment.
    std::vector<std::string> windowRun(const std::string& program, int seconds, const std::filesystem::path& home,
                                       const std::filesystem::path& steps) const
    {
        return run(program, seconds, home, steps, {"--window"});
    }

    // An empty folder of that name in the temporary folder, for a benchmark's runs.
    static std::filesystem::path freshFolder(const std::string& name)
    {
        const auto folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }

private:
    std::vector<std::string> run(const std::string& program, int seconds, const std::filesystem::path& home,
                                 const std::filesystem::path& steps, std::vector<std::string> display) const
    {
        std::vector<std::string> arguments{program, "--seconds", std::to_string(seconds), "--home", home.string(),
                                           "--steps", steps.string()};
        arguments.insert(arguments.end(), display.begin(), display.end());
        const auto hostOptions = options();
        arguments.insert(arguments.end(), hostOptions.begin(), hostOptions.end());
        return arguments;
    }
};

} // namespace lumora::bench
