// The built program ends cleanly while a statistics post hangs: status 0 within its bound, the
// record being posted kept for the next launch.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PropertyList.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/QuietProgram.h"
#include "tests/testkit/SilentHost.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using lumora::testkit::SilentHost;
using lumora::testkit::waitForProgram;
using lumora::testkit::waitUntil;
namespace fs = std::filesystem;

// Both ways of ending are tried while the statistics host has received bytes of a post. Each case
// gets its own host and folder, hanging-post-quit or hanging-post-term, so neither the byte count
// nor a kept record can come from the other case.
TEST(ProgramEnd, AHangingStatisticsPostNeitherAbortsTheExitNorLosesItsRecord)
{
    lumora::StandinService service;
    ASSERT_TRUE(service.start());
    struct Case {
        const char* what;
        const char* steps;
        bool signalled;
    } cases[] = {
        {"its steps quit", "0 wait-log 90 screen written\n+0 quit\n", false},
        {"it is sent SIGTERM", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SilentHost statistics;
        const auto base = lumora::AppFolders::home() / (std::string("hanging-post-") + (c.signalled ? "term" : "quit"));
        const auto home = base / "home";
        fs::create_directories(base);
        const auto steps = base / "run.steps";
        std::ofstream(steps) << c.steps;
        const auto err = base / "stderr.txt";
        std::vector<std::string> arguments{"--headless", "--web-root", service.webRoot(), "--home", home.string(),
                                           "--statistics-host", statistics.root(), "--seconds", "100",
                                           "--output", (base / "output").string()};
        // The signalled case gets no steps, so nothing scripted ends it and the signal has to.
        if (!c.signalled)
            arguments.insert(arguments.end(), {"--steps", steps.string()});
        const pid_t pid = lumora::program::start(LUMORA_PROGRAM, arguments, "/dev/null", err.string());
        ASSERT_NE(pid, 0);
        // Bytes at the host show that the post has begun, so the signal below arrives with a post
        // under way.
        ASSERT_TRUE(waitUntil([&] { return statistics.bytesHeard() > 0; }, std::chrono::seconds(90)));
        // Taken before the signal goes out, so the measured time covers the whole shutdown.
        const auto asked = std::chrono::steady_clock::now();
        if (c.signalled)
            ::kill(pid, SIGTERM);
        const auto ended = waitForProgram(pid, std::chrono::seconds(100));
        const auto took = std::chrono::steady_clock::now() - asked;
        ASSERT_TRUE(ended.exited) << lumora::testkit::readWholeFile(err);
        EXPECT_EQ(ended.status, 0) << lumora::testkit::readWholeFile(err);
        // Only the signalled case is timed, because a scripted quit comes at a moment this test
        // does not see. The 15 s bound lies well under the 100 s given as --seconds, so a program
        // that ignored the signal and ran out its time would fail here.
        if (c.signalled)
            EXPECT_LT(took, std::chrono::seconds(15)) << "the quit wait is bounded";
        const auto kept = lumora::PropertyList::read(home / "Library/Preferences/lumora.plist");
        ASSERT_TRUE(kept);
        // The key is asserted before the lookup below, which goes through a const value and cannot
        // add a missing entry.
        ASSERT_TRUE(kept->contains("appLauchInfo"));
        // At least one, as other records may be waiting beside the one being posted.
        EXPECT_GE((*kept)["appLauchInfo"].size(), 1u) << "the launch record is kept for the next launch";
    }
}
