// The program with its service's port closed.
#include "tests/journeys/Journey.h"

namespace lumora {

using UnreachableServiceJourney = Journey;

// The home says on the page that the service cannot be reached, and a tap on that tries again.
TEST_F(UnreachableServiceJourney, TheHomeSaysItCannotReachTheServiceAndATapTriesAgain)
{
    // A port that a service of its own held a moment ago and nothing listens on any more.
    StandinService gone;
    ASSERT_TRUE(gone.start());
    const std::string closed = gone.webRoot();
    gone.stop();
    play("home-unreachable.steps", {"--web-root", closed});

    const std::string failure = "request failed: MobileService.IndexService.getPopularLiveRoomList: 无法连接服务器";
    const std::string shown = log();
    size_t tries = 0;
    for (size_t at = shown.find(failure); at != std::string::npos; at = shown.find(failure, at + 1))
        ++tries;
    EXPECT_EQ(tries, 2u) << "the launch's try and the tap's";
}

} // namespace lumora
