// The crash capture, driven by calling its handlers directly: the test process never installs
// them, and the ending step is recorded instead of run.
#include "StatsFixture.h"

#include "platform/ui/UIAlertView.h"
#include "stats/UncaughtExceptionHandler.h"

#include <csignal>

// Calls the crash handlers directly and checks what one crash leaves: an archived error record, an
// alert, and a request to end the process. SetUp starts the agent and hooks its crash recorder in
// as the handler's block, so a handler call runs through to the error queue in the user defaults.
// The process ender is swapped for one that appends to `ended`, which lets a test carry on after
// the crash. Count, block and ender belong to the whole process, so TearDown puts them back.
class CrashCaptureTest : public StatsTest {
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        // Handling stops after ten crashes, so a count carried over from another test could
        // silence the handlers here.
        UncaughtExceptionHandler::resetCrashCount();
        // The lambda holds `this`, so TearDown has to take it out before the fixture is destroyed.
        UncaughtExceptionHandler::setProcessEnder([this](const CrashException& e) { ended.push_back(e); });
        RADOzozu::startWithAppKey(appKey());
        RADOzozu::startTracPage("LiveViewController");
        RADOzozu::waitForBackgroundWork();
        UncaughtExceptionHandler::share().handleBlock = RADOzozu::getInstance()->crashRecorder();
    }
    void TearDown() override
    {
        UncaughtExceptionHandler::share().handleBlock = nullptr;
        UncaughtExceptionHandler::setProcessEnder(nullptr);
        UncaughtExceptionHandler::resetCrashCount();
        StatsTest::TearDown();
    }

    static std::vector<ErrorLog> crashes()
    {
        return RecordArchive::restore<ErrorLog>(queue(InfoCacheHelper::kAppExpectionErrorInfo));
    }

    std::vector<CrashException> ended;
};

TEST_F(CrashCaptureTest, AnUncaughtExceptionIsRecordedAlertedAndRaisedAgain)
{
    UncaughtExceptionHandler::handleUncaughtException("NSRangeException", "index 3 beyond bounds [0 .. 2]");

    auto records = crashes();
    ASSERT_EQ(records.size(), 1u);
    // rfind with position 0 looks only at the start of the text, so a result of 0 means "begins
    // with". The rest of the trace varies from run to run.
    EXPECT_EQ(records[0].stacktrace.value_or("").rfind("NSRangeException,index 3 beyond bounds [0 .. 2],", 0), 0u);
    EXPECT_NE(records[0].stacktrace->find(UncaughtExceptionHandler::kAddressesKey), std::string::npos);
    EXPECT_EQ(records[0].activity, "LiveViewController");
    EXPECT_EQ(records[0].deviceid, kDeviceId);

    auto alerts = lumora::UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "Unhandled exception");
    EXPECT_EQ(alerts[0]->message().rfind("You can try to continue but the application may be unstable.\n\n"
                                         "Debug details follow:\nindex 3 beyond bounds [0 .. 2]\n", 0),
              0u);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "Quit");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "Continue");

    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].signal, 0) << "an exception is raised again, not a signal";
    alerts[0]->removeFromSuperview();
}

TEST_F(CrashCaptureTest, ASignalBecomesANamedExceptionAndIsSentAgain)
{
    UncaughtExceptionHandler::handleSignal(SIGSEGV);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].name, "UncaughtExceptionHandlerSignalExceptionName");
    EXPECT_EQ(ended[0].reason, "Signal " + std::to_string(SIGSEGV) + " was raised.");
    EXPECT_EQ(ended[0].signal, SIGSEGV);
    EXPECT_LE(ended[0].addresses.size(), 5u);
    auto records = crashes();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].stacktrace->find(UncaughtExceptionHandler::kSignalKey), std::string::npos);
    // Clears the alerts from the screen, since the exception test expects to find exactly one.
    for (auto& alert : lumora::UIAlertView::visibleAlerts())
        alert->removeFromSuperview();
}

TEST_F(CrashCaptureTest, OnlyTheFirstTenCrashesAreHandled)
{
    for (int i = 0; i < 12; ++i)
        UncaughtExceptionHandler::handleSignal(SIGABRT);
    // Of twelve signals the first ten are recorded and passed to the ender. The counter still
    // moves for the last two, hence 12 below.
    EXPECT_EQ(ended.size(), 10u);
    EXPECT_EQ(crashes().size(), 10u);
    EXPECT_EQ(UncaughtExceptionHandler::crashCount(), 12);
    EXPECT_FALSE(UncaughtExceptionHandler::isInstalled()) << "the client never installs the capture";
    for (auto& alert : lumora::UIAlertView::visibleAlerts())
        alert->removeFromSuperview();
}
