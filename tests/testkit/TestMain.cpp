// Every test binary starts here: time is manual, files go to a home of its own, and nothing
// scheduled by one test survives it.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ProcessEnvironment.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class FreshLoopPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        lumora::Clock::useManual();
        lumora::RunLoop::main().setCurrentMode(lumora::RunLoopMode::Default);
    }
    void OnTestEnd(const testing::TestInfo&) override { lumora::RunLoop::main().discardAll(); }
};

bool keepsFiles() { return std::getenv("LUMORA_KEEP_TEST_FILES") != nullptr; }

void removeHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(lumora::AppFolders::home(), ignored);
}

// A death test of the threadsafe style runs its statement in a fresh run of the binary, with a
// home of its own, and ends it with exit(): its home goes then, as a whole run's does.
void removeHomeAtExitOfADeathTest()
{
    if (!GTEST_FLAG_GET(internal_run_death_test).empty() && !keepsFiles())
        std::atexit(removeHome);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    lumora::RunLoop::claimMain();
    // Binaries run in parallel under ctest: each gets a fresh home, never the user's.
    // Temporary files go there too, so two runs on one machine never share a file name.
    char pattern[] = "/tmp/lumora-test-home-XXXXXX";
    if (const char* home = mkdtemp(pattern)) {
        lumora::AppFolders::setHome(home);
        const auto tmp = std::filesystem::path(home) / "tmp";
        std::filesystem::create_directories(tmp);
        lumora::ProcessEnvironment::set("TMPDIR", tmp.native());
        removeHomeAtExitOfADeathTest();
    }
    lumora::AppFolders::setBundle(std::filesystem::path(LUMORA_SOURCE_DIR) / "resources");
    testing::UnitTest::GetInstance()->listeners().Append(new FreshLoopPerTest);
    const int result = RUN_ALL_TESTS();
    // A failed run, or LUMORA_KEEP_TEST_FILES, keeps the home, with the pictures tests render and
    // the logs of the programs they ran, for a look.
    if (result != 0 || keepsFiles())
        std::printf("test files kept in %s\n", lumora::AppFolders::home().c_str());
    else
        removeHome();
    return result;
}
