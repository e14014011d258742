// Every test binary starts here: time is manual, and nothing scheduled by one test survives it.
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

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
    testing::UnitTest::GetInstance()->listeners().Append(new FreshLoopPerTest);
    return RUN_ALL_TESTS();
}
