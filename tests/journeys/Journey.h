#pragma once
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumora {

// A user's journey through the real program: a stand-in service of the test's own, a home
// folder that a later launch of the same test finds again, and the program played by a steps
// file of tests/journeys. The steps wait for what a user would see before acting, so a slow
// machine makes a journey slower, not different.
class Journey : public testing::Test {
protected:
    void SetUp() override;

    // Launches the program on the steps file (its name in tests/journeys) and waits until it
    // ends; fails, naming the step that fell short, unless every step was done.
    void play(const std::string& stepsFile, const std::vector<std::string>& extraArguments = {});
    // The same launch, left running; 0 when it could not be started.
    pid_t launch(const std::string& stepsFile, const std::vector<std::string>& extraArguments = {});
    // Waits for the launch to end, at most `within` (then kills it); fails, naming the step that
    // fell short, unless it exited (by itself or asked to) with every step done.
    void awaitEnd(const std::string& stepsFile, pid_t pid, std::chrono::seconds within);
    // The log of the last launch.
    std::string log() const;
    bool logged(const std::string& line) const { return log().find(line) != std::string::npos; }
    // The steps of the last launch were all done, or one fell short.
    bool stepsEnded() const { return logged("steps done") || logged("fell short"); }
    // The home list's banners are one, opening `url` when tapped.
    void showOnlyBanner(const std::string& focusId, const std::string& url);
    // Launches the program again on the same home with `link`, as another program opening it:
    // it hands the link to the program running there and exits; fails where it did not.
    void handOver(const std::string& link);
    // A link of ours that opens the star's room.
    std::string roomLink(const std::string& userId, const std::string& roomId) const;
    // The requests of the service method ("mtd") received so far, in order.
    std::vector<ReceivedRequest> calls(const std::string& mtd) const;

    StandinService service;
    std::filesystem::path home;
    std::filesystem::path output;
    int launches = 0;
    // The longest a launch may run (real time); the steps' own waits are far shorter.
    std::chrono::seconds launchLimit{240};
};

// The JSON lines a chat connection sent whose "cmd" is the one given.
std::vector<std::string> linesWithCmd(const ChatSessionRecord& session, int cmd);

} // namespace lumora
