// The programme centre's demo data: one programme of each kind, a room's latest programme that
// agrees with the index, and a replay long enough to seek in.
#include "tests/tools/standin/StandinTestClient.h"

#include "platform/foundation/Clock.h"
#include "tools/standin/ProgrammeDesk.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>

namespace lumora::standin_test {
namespace {

using json = nlohmann::json;

// The length in seconds that an MP4's movie header gives (version 0 or 1), or -1.
double movieSeconds(const std::string& bytes)
{
    // The search finds the box's type, not its start: the version byte is at + 4 and three flag
    // bytes follow it.
    const size_t at = bytes.find("mvhd");
    if (at == std::string::npos || at + 32 > bytes.size())
        return -1;
    // MP4 numbers are stored high byte first. The cast to uint8_t stops bytes from 0x80 up from
    // being sign-extended into the value.
    auto number = [&](size_t from, int size) {
        uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | static_cast<uint8_t>(bytes[from + i]);
        return value;
    };
    const bool wide = bytes[at + 4] == 1;
    // Creation and modification time come before the time scale, in 8 bytes each for version 1 and
    // 4 for version 0. In version 0 the scale is thus at + 16 and the duration at + 20.
    const size_t times = at + 8 + (wide ? 16 : 8);
    const uint64_t scale = number(times, 4);
    // The duration counts units of the scale: 2000 at a scale of 1000 is 2 s. A zero scale gives
    // -1 instead of a division by zero.
    return scale ? static_cast<double>(number(times + 4, wide ? 8 : 4)) / scale : -1;
}

TEST_F(StandinTest, TheProgrammesAreOneOfEachKindAndARoomsLatestIsItsProgramme)
{
    const json index = call("MobileService.InterviewService.getIndexInfo", json::object())["data"];
    const json current = index["interview"];
    EXPECT_EQ(current["status"], 0) << "the current programme is upcoming";
    std::set<int> kinds;
    for (const json& listed : index["interviewList"]["list"]) {
        // An entry without a status counts as -1, which makes the comparison of the set below
        // fail.
        kinds.insert(listed.value("status", -1));
        // rfind from position 0 can match only at the start, so this tests the title's prefix.
        EXPECT_EQ(listed.value("title", "").rfind("琪薇访谈 第", 0), 0u) << "one series, whatever its state: " << listed;
    }
    // The set ignores how often a kind is listed; it asks that each of the three occurs and that
    // no other does.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));

    const json latest = call("MobileService.InterviewService.getLatest", {{"roomId", current["roomId"]}})["data"];
    EXPECT_EQ(latest["showId"], current["showId"]);
    EXPECT_EQ(latest["status"], 0);
    EXPECT_EQ(latest["reviewUrl"], "") << "nothing to replay before the show";

    const json onAir = call("MobileService.InterviewService.getLatest", {{"roomId", ProgrammeDesk::kOnAirRoom}})["data"];
    EXPECT_EQ(onAir["roomStatus"], 1);
    // The title carries the show's number: showId 12 needs "琪薇访谈 第12期".
    EXPECT_EQ(onAir["title"], "琪薇访谈 第" + std::to_string(onAir.value("showId", 0)) + "期");
}

// The upcoming programme's start holds still over a run, so its countdown runs down.
TEST_F(StandinTest, TheProgrammesStartHoldsStillWhileTheServiceTimeMovesOn)
{
    const json first = call("MobileService.InterviewService.getIndexInfo", json::object());
    // Only the manual clock moves here, so the service time, counted in seconds, must differ by
    // exactly 600.
    Clock::advanceManual(std::chrono::minutes(10));
    const json later = call("MobileService.InterviewService.getIndexInfo", json::object());
    EXPECT_EQ(later["servertime"].get<long long>() - first["servertime"].get<long long>(), 600);
    EXPECT_EQ(later["data"]["interview"]["showTime"], first["data"]["interview"]["showTime"]);
    // The room's own answer must give the same start as the index did before the clock moved.
    EXPECT_EQ(call("MobileService.InterviewService.getLatest", {{"roomId", ProgrammeDesk::kProgrammeRoom}})["data"]["showTime"],
              first["data"]["interview"]["showTime"]);
}

TEST_F(StandinTest, AReplayIsLongEnoughToSeekIn)
{
    const json later = call("MobileService.InterviewService.getList", {{"page", "2"}})["data"]["list"];
    ASSERT_FALSE(later.empty());
    const std::string url = later[0].value("reviewUrl", "");
    // The reply holds an absolute address, while the test client takes a path. Without "/media/"
    // in it, substr throws and the test fails.
    const std::string path = url.substr(url.find("/media/"));
    auto replay = client().Get(path.c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 200);
    // An unreadable movie header gives -1 and fails here as well.
    EXPECT_GE(movieSeconds(replay->body), 60);
    std::ifstream clip(std::filesystem::path(LUMORA_STANDIN_MEDIA) / "replay.mp4", std::ios::binary);
    // Guards the reader itself: a movieSeconds that returned some large number for any file would
    // pass the check above but not this one.
    EXPECT_NEAR(movieSeconds({std::istreambuf_iterator<char>(clip), {}}), 2, 0.2) << "the reader reads the short clip too";
}

} // namespace
} // namespace lumora::standin_test
