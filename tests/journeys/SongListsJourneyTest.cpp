// The song lists of a room whose service fails them, as a user meets them.
#include "tests/journeys/Journey.h"

#include "tests/testkit/DroppingProxy.h"

namespace lumora {

using SongListsJourney = Journey;

// The star's songs, the requested songs and the search lose their connection, which closes
// without an answer: each list says so with how to try again, and asks once per tap on that and
// once per typed character, not again and again while its words are in view.
TEST_F(SongListsJourney, FailedSongListsSayWhyAndAskOncePerTapOrCharacter)
{
    ::testkit::DroppingProxy network(
        service.port(),
        [](const std::string& head, const std::string& body) {
            return body.find("SongService.getStarSongList") != std::string::npos ||
                   body.find("SongService.getList") != std::string::npos ||
                   head.find("/new/app/i/search.php") != std::string::npos;
        },
        1000);
    play("song-lists-failed.steps", {"--remember-login", "lumora_demo:demo1234", "--web-root", network.root()});

    EXPECT_EQ(calls("MobileService.SongService.getStarSongList").size(), 2u) << "the first page and one tap";
    EXPECT_EQ(calls("MobileService.SongService.getList").size(), 2u) << "the first page and one tap";
    size_t searches = 0;
    for (const auto& request : service.requests())
        searches += request.path == "/new/app/i/search.php";
    EXPECT_EQ(searches, 3u) << "one search per typed character and one for the tap";
    const std::string shown = log();
    EXPECT_NE(shown.find("SongService.getStarSongList: 网络连接中断，请稍后重试！"), std::string::npos);
}

} // namespace lumora
