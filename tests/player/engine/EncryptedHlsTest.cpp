// HLS streams whose segments are AES-128 encrypted: every nested open (playlist, key, segments)
// goes through our own sources, and a key that does not decrypt fails the open cleanly.
#include "player/engine/PlayerController.h"
#include "tests/player/engine/EngineTestKit.h"
#include "tests/player/engine/LoopbackListener.h"
#include "tests/player/engine/MediaFixtures.h"
#include "tests/player/engine/MediaHttpServer.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// The fixture's playlist with its key at `keyUri`.
std::string playlistWithKey(const std::string& keyUri)
{
    std::ifstream in(mediaFixture("hls-aes") + "/tone.m3u8");
    std::string playlist{std::istreambuf_iterator<char>(in), {}};
    const std::string fixtureUri = "URI=\"tone.key\"";
    // The playlist must contain this exact key text; if the search fails, replace gets npos and
    // throws std::out_of_range.
    return playlist.replace(playlist.find(fixtureUri), fixtureUri.size(), "URI=\"" + keyUri + "\"");
}

} // namespace

TEST(EncryptedHls, PlaysToTheEndWithEveryRequestThroughOurSourceCarryingTheProxyHeader)
{
    MediaHttpServer server;
    TestPlayer player;
    player_controller_set_unicom_proxy(player.controller, "X-Carrier-Proxy: 1234\r\n");
    ASSERT_TRUE(player.playToEnd(server.url("/media/hls-aes/tone.m3u8")));
    EXPECT_FALSE(player.log.has(PLAYER_EVENT_ERROR));
    // The encrypted segment holds roughly the first of the three seconds, so a full 3 s at 440 Hz
    // shows that it was decrypted and not skipped.
    const Tone tone = measureTone(readWav(player.wav));
    EXPECT_NEAR(tone.hertz, 440, 1);
    EXPECT_NEAR(tone.seconds, 3.0, 0.05);

    // A set, because the test fixes which paths are requested and not how often or in which order.
    std::set<std::string> paths;
    for (const auto& request : server.requests()) {
        paths.insert(request.path);
        auto found = request.headers.find("X-Carrier-Proxy");
        ASSERT_NE(found, request.headers.end()) << request.path;
        EXPECT_EQ(found->second, "1234");
    }
    EXPECT_EQ(paths, (std::set<std::string>{"/media/hls-aes/tone.m3u8", "/media/hls-aes/tone.key",
                                            "/media/hls-aes/seg0.ts", "/media/hls-aes/seg1.ts",
                                            "/media/hls-aes/seg2.ts", "/media/hls-aes/seg3.ts"}));
}

TEST(EncryptedHls, AKeyThatDoesNotDecryptReportsNoUsableStream)
{
    MediaHttpServer server;
    // One key has the right size but decrypts to garbage, the other is a name the fixture does not
    // write. Both must end in the same error.
    for (const char* key : {"wrong.key", "missing.key"}) {
        SCOPED_TRACE(key);
        // Placed in the fixture's folder on the server so that the relative segment names in the
        // playlist still lead to the real segments.
        server.put("hls-aes/bad.m3u8", playlistWithKey(key));
        TestPlayer player;
        player_controller_open_url(player.controller, server.url("/media/hls-aes/bad.m3u8").c_str());
        ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_ERROR));
        // Comparing the whole log also shows that no opened event came before the error.
        EXPECT_EQ(player.log.events(), (std::vector<EventLog::Event>{{PLAYER_EVENT_ERROR, PLAYER_ERROR_NO_STREAM}}));
    }
}

TEST(EncryptedHls, StopDuringAKeyFetchReturnsAtOnceAndReportsNothing)
{
    MediaHttpServer server;
    // The system completes connections from the listen backlog without an accept, so the key fetch
    // connects and then waits for a reply that does not come.
    LoopbackListener keyServer; // takes the key request, never answers
    server.put("hls-aes/stalled.m3u8",
               playlistWithKey("http://127.0.0.1:" + std::to_string(keyServer.port) + "/tone.key"));
    TestPlayer player;
    player_controller_open_url(player.controller, server.url("/media/hls-aes/stalled.m3u8").c_str());
    pollfd keyRequest{keyServer.fd, POLLIN, 0}; // readable once the key's connection waits there
    // Holds the stop back until the fetch is under way; stopping earlier would only test an open
    // that had not reached the key.
    ASSERT_EQ(poll(&keyRequest, 1, 10000), 1);

    const auto start = std::chrono::steady_clock::now();
    player_controller_stop(player.controller);
    // Part of the timed section: a fetch that ignored the stop would hold up the join and break
    // the 500 ms limit.
    player_controller_destroy(player.controller); // joins the command thread
    // The TestPlayer destructor destroys this field again, so it must not keep the old pointer.
    player.controller = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_TRUE(player.log.events().empty());
}

TEST(EncryptedHls, ALocalPlaylistPlaysWhenFfmpegLetsItOpenTheKeyFile)
{
    // FFmpeg opens local files of an HLS stream only with a media file's extension.
    const std::filesystem::path folder = mediaFixture("hls-aes");
    // Both files hold the same key bytes, so the extension alone decides between playing and
    // failing.
    struct Case {
        const char* keyFile;
        bool plays;
    } cases[] = {{"tone-key.ts", true}, {"tone.key", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyFile);
        // It lies in the fixture folder so that relative names resolve, and the process id keeps
        // tests running in parallel from writing the same file.
        const std::filesystem::path playlist = folder / ("local-" + std::to_string(getpid()) + ".m3u8");
        // The temporary stream closes at the end of this statement, so the playlist is complete on
        // disk before the player opens it.
        std::ofstream(playlist) << playlistWithKey(c.keyFile);
        TestPlayer player;
        if (c.plays) {
            EXPECT_TRUE(player.playToEnd(playlist.string()));
            EXPECT_NEAR(measureTone(readWav(player.wav)).seconds, 3.0, 0.05);
        } else {
            player_controller_open_url(player.controller, playlist.c_str());
            ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_ERROR));
            EXPECT_EQ(player.log.events(), (std::vector<EventLog::Event>{{PLAYER_EVENT_ERROR, PLAYER_ERROR_NO_STREAM}}));
        }
        std::filesystem::remove(playlist);
    }
}
