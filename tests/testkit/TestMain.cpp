// Every test binary starts here: time is manual, files go to a home of its own, and nothing
// scheduled by one test survives it.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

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

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    lumora::RunLoop::main(); // binds the main loop to this thread
    // Binaries run in parallel under ctest: each gets a fresh home, never the user's.
    char pattern[] = "/tmp/lumora-test-home-XXXXXX";
    if (const char* home = mkdtemp(pattern))
        lumora::AppFolders::setHome(home);
    lumora::AppFolders::setBundle(std::filesystem::path(LUMORA_SOURCE_DIR) / "resources");
    testing::UnitTest::GetInstance()->listeners().Append(new FreshLoopPerTest);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(lumora::AppFolders::home(), ignored);
    return result;
}
