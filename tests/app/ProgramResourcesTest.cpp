// The built program finds its resources from where it is, so that it runs the same wherever its
// clone is seen from; without them it says once what is missing and where it looked.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/ProcessEnvironment.h"
#include "tests/testkit/ProgramElsewhere.h"
#include "tests/testkit/ProgramRun.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using lumora::testkit::ProgramElsewhere;
namespace fs = std::filesystem;

namespace {

constexpr auto kResourcesRunTime = std::chrono::seconds(120);

// A short headless run of `program` with its own home and output under `base`.
lumora::testkit::ProgramEnd runHeadless(const fs::path& program, const fs::path& base,
                                        const std::vector<std::string>& more = {})
{
    std::vector<std::string> arguments{"--headless", "--home", (base / "home").string(), "--output",
                                       (base / "output").string(), "--seconds", "90"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return lumora::testkit::runProgram(program, arguments, kResourcesRunTime, {"/dev/null", base / "err.txt"});
}

} // namespace

// Copied into a clone of its own, the program reads that clone's resources: its configuration
// sends it to this test's service, which no other clone's names.
TEST(ProgramResources, AProgramReadsTheResourcesOfTheCloneItIsIn)
{
    lumora::StandinService service;
    ASSERT_TRUE(service.start());
    const auto base = lumora::AppFolders::home() / "program-elsewhere";
    ProgramElsewhere program(LUMORA_PROGRAM, base / "clone");
    const auto resources = program.clone() / "resources";
    fs::create_directories(resources);
    for (const auto& entry : fs::directory_iterator(lumora::AppFolders::bundle()))
        if (entry.path().filename() != "config")
            fs::create_symlink(entry.path(), resources / entry.path().filename());
    std::string config = lumora::testkit::readWholeFile(lumora::AppFolders::bundle() / "config");
    const std::string shipped = "http://127.0.0.1:18080/", ours = service.webRoot();
    for (size_t at = 0; (at = config.find(shipped, at)) != std::string::npos; at += ours.size())
        config.replace(at, shipped.size(), ours);
    std::ofstream(resources / "config") << config;
    const auto steps = base / "first-screen.steps";
    std::ofstream(steps) << "0 wait-log 60 screen written: screen-001.png\n+0 quit\n";

    auto finished = runHeadless(program.executable(), base, {"--steps", steps.string()});
    ASSERT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 0) << lumora::testkit::readWholeFile(base / "err.txt");
    EXPECT_FALSE(service.requests().empty()) << "the configuration of the program's own clone names this service";
}

// Without resources it ends before it takes a home, with one line that names what is missing and
// where it looked, and nothing that follows from it.
TEST(ProgramResources, WithoutItsResourcesItSaysSoOnce)
{
    const auto base = lumora::AppFolders::home() / "program-without-resources";
    ProgramElsewhere bare(LUMORA_PROGRAM, base / "bare");
    const auto empty = base / "empty";
    fs::create_directories(empty);
    struct Case {
        const char* what;
        fs::path program;
        const char* bundle; // LUMORA_BUNDLE, when set
        std::string says;
    } cases[] = {
        {"none above the program", bare.executable(), nullptr,
         "lumora: cannot find its resources: no resources/config in " + bare.executable().parent_path().string() +
             " or any folder above it (LUMORA_BUNDLE names a folder of resources elsewhere)\n"},
        {"a named folder without them", LUMORA_PROGRAM, empty.c_str(),
         "lumora: cannot read its resources' configuration " + (empty / "config").string() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bundle)
            lumora::ProcessEnvironment::set("LUMORA_BUNDLE", c.bundle);
        auto finished = runHeadless(c.program, base, {"--web-root", "http://127.0.0.1:1/"});
        lumora::ProcessEnvironment::unset("LUMORA_BUNDLE");
        ASSERT_TRUE(finished.exited);
        EXPECT_EQ(finished.status, 1);
        EXPECT_EQ(lumora::testkit::readWholeFile(base / "err.txt"), c.says);
        EXPECT_FALSE(fs::exists(base / "home")) << "it ends before it takes a home";
    }
}
