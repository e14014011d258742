// The built program, headless against a stand-in service in this process.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/testkit/ProgramRun.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using lumora::testkit::ProgramConsole;
using lumora::testkit::ProgramEnd;

namespace {

// Fixes the program's path for the tests here; without a console argument the testkit's default
// one is used.
ProgramEnd runProgram(const std::vector<std::string>& arguments, std::chrono::seconds timeout,
                      const ProgramConsole& console = {})
{
    return lumora::testkit::runProgram(LUMORA_PROGRAM, arguments, timeout, console);
}

} // namespace

TEST(Program, LaterLaunchAsksForTheOpeningImageAndWritesScreensAndLog)
{
    lumora::StandinService service;
    ASSERT_TRUE(service.start());
    auto home = lumora::AppFolders::home();
    // A later launch: the guide was seen before.
    lumora::UserDefaults::standardUserDefaults().setBool(true, "everLaunched");
    // The setting must be stored before the launch, since the program is another process and
    // cannot see this one's memory.
    ASSERT_TRUE(lumora::UserDefaults::standardUserDefaults().synchronize());
    auto output = home / "program-output";
    // It runs until it has written its first screen, however long a loaded machine takes.
    const auto steps = home / "first-screen.steps";
    // The limits nest: the step gives up after 60 s, the run ends after 90 s and the test stops
    // waiting after 120 s, so a screen that never comes is first noticed by the program itself.
    std::ofstream(steps) << "0 wait-log 60 screen written: screen-001.png\n+0 quit\n";

    auto finished = runProgram({"--headless", "--web-root", service.webRoot(), "--home", home.string(),
                                "--seconds", "90", "--output", output.string(), "--steps", steps.string()},
                               std::chrono::seconds(120));
    ASSERT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 0);
    EXPECT_TRUE(std::filesystem::exists(output / "screen-001.png"));
    EXPECT_NE(lumora::testkit::readWholeFile(output / "lumora.log").find("screen written: screen-001.png"), std::string::npos);
    bool askedForOpeningImage = false;
    // The field is counted before it is read, so a request without it is passed over.
    for (const auto& request : service.requests())
        if (request.fields.count("mtd") && request.fields.at("mtd") == "MobileService.OpenImgService.getOpenImg")
            askedForOpeningImage = true;
    EXPECT_TRUE(askedForOpeningImage);
}

// The value is a word where a number of seconds belongs. Status 2 is also what a bad web root
// gives below, while a home that cannot be used gives 1.
TEST(Program, BadOptionsStopItWithUsage)
{
    auto finished = runProgram({"--seconds", "soon"}, std::chrono::seconds(60));
    ASSERT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 2);
}

// The cases separate a refused home from a refused option by status. /proc takes no new files even
// from a privileged user, port 99999 is above the highest possible 65535, and the last address has
// nothing between its slashes where the host belongs.
TEST(Program, RefusesAHomeItCannotWriteAndAWebRootWithoutAHostOrPort)
{
    const auto err = lumora::AppFolders::home() / "program-refusal.txt";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{"--headless", "--home", "/proc", "--seconds", "1"}, 1, "cannot write in the home folder /proc"},
        {{"--headless", "--web-root", "http://127.0.0.1:99999/", "--seconds", "1"}, 2, "--web-root"},
        {{"--headless", "--web-root", "http:///lumora/", "--seconds", "1"}, 2, "--web-root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        auto finished = runProgram(c.arguments, std::chrono::seconds(60), {"/dev/null", err});
        ASSERT_TRUE(finished.exited);
        EXPECT_EQ(finished.status, c.status);
        // The text is searched for within the error output, so other lines around it do not
        // matter; for the web roots it is enough that the option is named.
        EXPECT_NE(lumora::testkit::readWholeFile(err).find(c.says), std::string::npos) << lumora::testkit::readWholeFile(err);
    }
}

// A service that is not there, or answers what is no reply, leaves a line per failed request
// in the log; standard output holds the closing summary alone, whatever the client printed.
TEST(Program, LogsEveryFailedRequestAndKeepsTheConsoleForTheSummary)
{
    lumora::StandinService service;
    ASSERT_TRUE(service.start());
    // The inner service lives just long enough to give its address and is gone at the end of the
    // block, leaving a root where nothing listens. The outer service is already running, so the
    // two roots have different ports.
    std::string closedRoot;
    {
        lumora::StandinService gone;
        ASSERT_TRUE(gone.start());
        closedRoot = gone.webRoot();
    }
    // The status is 200, so the exchange itself succeeds and the failure has to be found in the
    // body, unlike the closed root, where no connection is made.
    service.setRawReply("/MServices.php", {200, "<html>not a reply</html>", "text/html"});
    auto home = lumora::AppFolders::home();
    // Makes this a later launch, the kind that asks for the opening image, so the request whose
    // failure is looked for below is made.
    lumora::UserDefaults::standardUserDefaults().setBool(true, "everLaunched");
    ASSERT_TRUE(lumora::UserDefaults::standardUserDefaults().synchronize());

    for (const std::string& root : {closedRoot, service.webRoot()}) {
        SCOPED_TRACE(root);
        auto output = home / "program-failures";
        // Both rounds write to the same folder; without this, the log of the first round could
        // satisfy the check in the second.
        std::filesystem::remove_all(output);
        const auto out = home / "program-stdout.txt";
        auto finished = runProgram({"--headless", "--web-root", root, "--home", home.string(), "--seconds", "2",
                                    "--output", output.string()},
                                   std::chrono::seconds(90), {out, "/dev/null"});
        ASSERT_TRUE(finished.exited);
        // Failed requests do not make the run a failure: it lasts its 2 s and ends with 0.
        EXPECT_EQ(finished.status, 0);
        const std::string log = lumora::testkit::readWholeFile(output / "lumora.log");
        EXPECT_NE(log.find("request failed: MobileService.OpenImgService.getOpenImg: "), std::string::npos) << log;
        const std::string console = lumora::testkit::readWholeFile(out);
        // A reverse search from position 0 can match only at the start, so this asks whether the
        // output begins with the prefix. With the single line end counted below, anything printed
        // before the summary, or on a line after it, fails the test.
        EXPECT_EQ(console.rfind("lumora: ", 0), 0u) << console;
        EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    }
}
