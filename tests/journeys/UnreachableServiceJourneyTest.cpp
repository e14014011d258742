// The program with its service's port closed.
#include "tests/journeys/Journey.h"

namespace lumora {

using UnreachableServiceJourney = Journey;

// The home, then the programme centre, say on the page that the service cannot be reached, and a
// tap on that tries again.
TEST_F(UnreachableServiceJourney, TheHomeAndTheProgrammeCentreSayTheyCannotReachTheServiceAndATapTriesAgain)
{
    // A port that a service of its own held a moment ago and nothing listens on any more.
    StandinService gone;
    ASSERT_TRUE(gone.start());
    const std::string closed = gone.webRoot();
    gone.stop();
    play("home-unreachable.steps", {"--web-root", closed});

    const std::string shown = log();
    auto tries = [&](const std::string& method) {
        const std::string failure = "request failed: MobileService." + method + ": 无法连接服务器";
        size_t count = 0;
        for (size_t at = shown.find(failure); at != std::string::npos; at = shown.find(failure, at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(tries("IndexService.getPopularLiveRoomList"), 2u) << "the launch's try and the tap's";
    EXPECT_EQ(tries("InterviewService.getIndexInfo"), 2u) << "the programme centre's first try and the tap's";
}

} // namespace lumora
