/*
 * Runs the real program as a child process against the test's own service and judges each run by
 * its exit status and its log. SetUp starts the service and prepares the home; launch then points
 * `output` at a new folder, which awaitEnd and log read, so both speak of the latest launch. play
 * joins launch and awaitEnd, while a test that must act during a run calls them itself, with
 * handOver in between. The remaining helpers shape the service's replies or pick out what it
 * received.
 */
#include "tests/journeys/Journey.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/QuietProgram.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace lumora {

void Journey::SetUp()
{
    ASSERT_TRUE(service.start());
    home = AppFolders::home();
    // A later launch: the first one's guide and its hint at the sign-in button have been seen.
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(true, "everLaunched");
    defaults.setBool(true, "hadLiveRoom_signinFirstBoot");
    ASSERT_TRUE(defaults.synchronize());
}

void Journey::play(const std::string& stepsFile, const std::vector<std::string>& extraArguments)
{
    const pid_t pid = launch(stepsFile, extraArguments);
    // ASSERT returns from this function only: the calling test still goes on to its own checks.
    ASSERT_NE(pid, 0) << "cannot start " << LUMORA_PROGRAM;
    // The program gets the limit itself through --seconds, so by default it has 240 s to end and
    // is killed only after 300.
    awaitEnd(stepsFile, pid, launchLimit + std::chrono::seconds(60));
}

pid_t Journey::launch(const std::string& stepsFile, const std::vector<std::string>& extraArguments)
{
    // One folder per launch of each test: the tests of a binary share its home.
    output = home / (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-launch-" +
                     std::to_string(++launches));
    std::vector<std::string> arguments = {
        "--headless", "--web-root", service.webRoot(), "--home", home.string(), "--output", output.string(),
        "--steps", (std::filesystem::path(LUMORA_JOURNEYS) / stepsFile).string(),
        "--seconds", std::to_string(launchLimit.count())};
    // Extra arguments come last because a test may repeat an option, such as --web-root to go
    // through a proxy, and counts on the later value.
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    return program::start(LUMORA_PROGRAM, arguments, "/dev/null", output.string() + ".stderr");
}

void Journey::handOver(const std::string& link)
{
    // A second launch on a home in use exits with this status once it handed its link over.
    constexpr int kHomeInUse = 4;
    // `output` and `launches` stay untouched, so log() keeps reading the running program, not this
    // one.
    const testkit::ProgramEnd second = testkit::runProgram(
        LUMORA_PROGRAM,
        {"--headless", "--web-root", service.webRoot(), "--home", home.string(), "--output",
         (output / "second-launch").string(), "--open-url", link},
        std::chrono::seconds(60));
    // EXPECT, not ASSERT, lets the test carry on to awaitEnd for the program still running.
    EXPECT_TRUE(second.exited && second.status == kHomeInUse) << "the second launch did not hand its link over";
}

void Journey::awaitEnd(const std::string& stepsFile, pid_t pid, std::chrono::seconds within)
{
    const testkit::ProgramEnd end = testkit::waitForProgram(pid, within);
    ASSERT_TRUE(end.exited) << stepsFile << ": the program did not exit";
    if (end.status == 0)
        return;
    std::string shortfall;
    std::istringstream lines(log());
    // The last matching line wins; without one, the launch's stderr is shown instead.
    for (std::string line; std::getline(lines, line);)
        if (line.find("fell short") != std::string::npos)
            shortfall = line;
    FAIL() << stepsFile << " ended with status " << end.status << ": "
           << (shortfall.empty() ? testkit::readWholeFile(output.string() + ".stderr") : shortfall)
           << "\n(the screens and the log are in " << output << ")";
}

std::string Journey::log() const
{
    return testkit::readWholeFile(output / "lumora.log");
}

void Journey::showOnlyBanner(const std::string& focusId, const std::string& url)
{
    // The extra braces around the banner make "focuses" an array holding one object.
    service.setReply("MobileService.IndexService.getIndexInfo",
                     {{"status", 1},
                      {"data",
                       {{"focuses",
                         {{{"focusId", focusId}, {"url", url}, {"image", "banner/302.png"}, {"userId", ""},
                           {"roomId", "0"}, {"interviewRoomId", ""}, {"type", "2"}, {"isTop", true},
                           {"isInterviewRoom", false}}}}}}});
}

std::string Journey::roomLink(const std::string& userId, const std::string& roomId) const
{
    const std::string root = service.webRoot(); // http://127.0.0.1:port/
    const size_t hostStart = root.find("//") + 2;
    const std::string host = root.substr(hostStart, root.find('/', hostStart) - hostStart);
    return "lumora://" + host + "/?action=openLive&userId=" + userId + "&roomId=" + roomId;
}

std::vector<ReceivedRequest> Journey::calls(const std::string& mtd) const
{
    std::vector<ReceivedRequest> found;
    for (auto& request : service.requests())
        if (fieldValue(request.fields, "mtd") == mtd)
            found.push_back(request);
    return found;
}

std::vector<std::string> linesWithCmd(const ChatSessionRecord& session, int cmd)
{
    std::vector<std::string> found;
    for (const auto& line : session.lines) {
        // With exceptions off, a malformed line parses to a discarded value, which is_object()
        // turns away.
        auto message = nlohmann::json::parse(line, nullptr, false);
        if (message.is_object() && message.contains("cmd") && message["cmd"].is_number_integer() && message["cmd"] == cmd)
            found.push_back(line);
    }
    return found;
}

} // namespace lumora
