// The built program and its home folder: one process per home, and what it makes there is the
// user's alone while the folder it was given keeps its mode.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/ProcessEnvironment.h"
#include "platform/foundation/PropertyList.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/QuietProgram.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>

using lumora::testkit::waitForProgram;
using lumora::testkit::waitUntil;
namespace fs = std::filesystem;

namespace {

constexpr auto kProgramTime = std::chrono::seconds(120);

unsigned modeOf(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

// A second launch on a home in use leaves it to the first: it says so and ends with its own
// status, a link it was given reaching the running program. Once the first has ended, the home
// is free again.
TEST(HomeFolder, ASecondLaunchOnAHomeInUseSaysSoAndHandsOverItsLink)
{
    lumora::StandinService service;
    ASSERT_TRUE(service.start());
    const auto base = lumora::AppFolders::home() / "two-launches";
    const auto home = base / "home";
    fs::create_directories(base);
    const auto steps = base / "first.steps";
    std::ofstream(steps) << "0 wait-log 90 link opened: lumora://handed\n+0 quit\n";
    const pid_t first = lumora::program::start(
        LUMORA_PROGRAM, {"--headless", "--web-root", service.webRoot(), "--home", home.string(), "--seconds", "110",
                         "--output", (base / "first").string(), "--steps", steps.string()});
    ASSERT_NE(first, 0);
    const auto lockFile = home / "lumora.lock";
    ASSERT_TRUE(waitUntil([&] { return lumora::testkit::readWholeFile(lockFile) == std::to_string(first) + "\n"; },
                          std::chrono::seconds(60)));
    EXPECT_EQ(modeOf(home), 0700u) << "a home the program made is the user's alone";

    struct Case {
        std::vector<std::string> link;
        const char* says;
    } cases[] = {
        {{}, "请使用已打开的窗口"},
        {{"--open-url", "lumora://handed"}, "the link was handed to its window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const auto err = base / "second.err";
        const auto output = base / "second";
        std::vector<std::string> arguments{"--headless", "--home", home.string(), "--seconds", "5",
                                           "--output", output.string()};
        arguments.insert(arguments.end(), c.link.begin(), c.link.end());
        auto second = lumora::testkit::runProgram(LUMORA_PROGRAM, arguments, kProgramTime, {"/dev/null", err});
        ASSERT_TRUE(second.exited);
        EXPECT_EQ(second.status, 4);
        const std::string said = lumora::testkit::readWholeFile(err);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find("in use by another lumora (process " + std::to_string(first) + ")"), std::string::npos)
            << said;
        EXPECT_FALSE(fs::exists(output)) << "the second launch made nothing";
        EXPECT_EQ(lumora::testkit::readWholeFile(lockFile), std::to_string(first) + "\n");
    }
    auto ended = waitForProgram(first, kProgramTime);
    ASSERT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0) << "the first program's steps wait for the handed link";
    EXPECT_FALSE(fs::exists(fs::symlink_status(home / "lumora.socket"))) << "an orderly end takes its socket away";

    auto later = lumora::testkit::runProgram(LUMORA_PROGRAM,
                                             {"--headless", "--web-root", service.webRoot(), "--home", home.string(),
                                              "--seconds", "1", "--output", (base / "later").string()},
                                             kProgramTime);
    ASSERT_TRUE(later.exited);
    EXPECT_EQ(later.status, 0) << "the home is free once its program ended";
}

// The folder given as the home keeps its mode (a shared one stays usable by all); what the
// program makes in it, the web engine's data and cache among them, is the user's alone, and no
// web data goes to the user's own share and cache folders.
TEST(HomeFolder, TheGivenFolderKeepsItsModeAndWhatTheProgramMakesIsPrivate)
{
    lumora::StandinService service;
    ASSERT_TRUE(service.start());
    const auto base = lumora::AppFolders::home() / "folder-modes";
    const auto userData = base / "user-share";
    const auto userCache = base / "user-cache";
    struct Case {
        const char* what;
        unsigned mode;
    } cases[] = {
        {"a shared folder with the sticky bit", 01777},
        {"a folder readable by all", 0755},
        {"a private folder", 0700},
    };
    lumora::ProcessEnvironment::set("XDG_DATA_HOME", userData.native());
    lumora::ProcessEnvironment::set("XDG_CACHE_HOME", userCache.native());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto home = base / ("home-" + std::to_string(c.mode));
        fs::create_directories(home);
        ASSERT_EQ(::chmod(home.c_str(), c.mode), 0);
        // A later launch: its splash starts the web engine.
        ASSERT_TRUE(lumora::PropertyList::write(home / "Library/Preferences/lumora.plist", {{"everLaunched", true}}));
        const auto steps = base / "web.steps";
        std::ofstream(steps) << "0 wait-log 90 web engine started\n+0 quit\n";
        auto finished = lumora::testkit::runProgram(
            LUMORA_PROGRAM, {"--headless", "--web-root", service.webRoot(), "--home", home.string(), "--seconds", "100",
                             "--output", (base / "output").string(), "--steps", steps.string()},
            kProgramTime);
        ASSERT_TRUE(finished.exited);
        EXPECT_EQ(finished.status, 0);
        EXPECT_EQ(modeOf(home), c.mode);
        for (const auto& folder : {home / "Library", home / "Library/Preferences", home / "Library/WebKit",
                                   home / "Library/Caches/WebKit"})
            EXPECT_EQ(modeOf(folder), 0700u) << folder;
        for (const auto& file : {home / "lumora.lock", home / "Library/Preferences/lumora.plist"})
            EXPECT_EQ(modeOf(file), 0600u) << file;
        for (const auto& entry : fs::recursive_directory_iterator(home / "Library/WebKit"))
            EXPECT_EQ(modeOf(entry.path()) & 077, 0u) << entry.path();
    }
    lumora::ProcessEnvironment::unset("XDG_DATA_HOME");
    lumora::ProcessEnvironment::unset("XDG_CACHE_HOME");
    // The engine's own default places, under the user's share and cache folders.
    EXPECT_FALSE(fs::exists(userData / "webkitgtk")) << "no web data outside the home";
    EXPECT_FALSE(fs::exists(userCache / "webkitgtk")) << "no web cache outside the home";
}
