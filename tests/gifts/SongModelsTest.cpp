// Song entries as the replies give them and as their rows show them.
#include "gifts/SongCell.h"
#include "gifts/SongInfo.h"
#include "gifts/VodedSongCell.h"
#include "tests/testkit/ScopedTimeZone.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The dash appears only between two names that are both there. A missing key, a null and an empty
// text all count as absent, so no dash is left at either end.
TEST(SongModelsTest, DisplayNameJoinsSingerAndTitleOrTakesWhicheverIsThere)
{
    struct Case {
        json entry;
        const char* shown;
    } cases[] = {
        {{{"singerName", "A"}, {"songName", "B"}}, "A-B"},
        {{{"songName", "B"}}, "B"},
        {{{"singerName", "A"}, {"songName", ""}}, "A"},
        {{{"singerName", nullptr}, {"songName", nullptr}}, ""},
        {{{"singerName", "Lily & 阿木"}, {"songName", "晚风 & 星光 1"}}, "Lily & 阿木-晚风 & 星光 1"},
    };
    // One cell serves all the cases, as a reused row does: the fourth must come out empty right
    // after the third showed "A".
    SongCell cell(lumora::UITableViewCellStyleDefault, SongCell::kReuseIdentifier);
    for (const auto& c : cases) {
        auto song = SongInfo::fromStarSong(c.entry);
        cell.show(*song);
        EXPECT_EQ(cell.songNameLabel->text(), c.shown) << c.entry.dump();
    }
}

// The state is read from a number or from numeric text. 1 is accepted, 2 and -1 both show the
// refusal, and a missing or unreadable state falls back to 0, still waiting.
TEST(SongModelsTest, RequestedSongsReadTheirStateAndUnexpectedTypesReadEmpty)
{
    struct Case {
        json entry;
        int status;
        const char* icon;
    } cases[] = {
        {{{"isAccepted", 1}}, 1, "agreevodsong"},
        {{{"isAccepted", "2"}}, 2, "refusevodsong"},
        {{{"isAccepted", -1}}, -1, "refusevodsong"},
        {json::object(), 0, "waitvodsong"},
        {{{"isAccepted", json::array()}}, 0, "waitvodsong"},
    };
    for (const auto& c : cases) {
        auto song = SongInfo::fromRequestedSong(c.entry);
        EXPECT_EQ(song->acceptStatus, c.status) << c.entry.dump();
        EXPECT_EQ(VodedSongCell::statusImageName(song->acceptStatus), std::string("VARuz_ADA_Vavazu.bundle/") + c.icon);
    }
    // Scalars convert both ways, 7 to "7" and "245" to 245, while an object or a null where text
    // belongs reads as empty instead of throwing.
    auto odd = SongInfo::fromRequestedSong(
        {{"songId", 7}, {"playDuration", "245"}, {"requestNickName", {{"x", 1}}}, {"hash", nullptr}});
    EXPECT_EQ(odd->songId, "7");
    EXPECT_EQ(odd->playDuration, 245);
    EXPECT_EQ(odd->requestNickName, "");
    EXPECT_EQ(odd->hash, "");
}

TEST(SongModelsTest, RequestTimeIsTheHourAndMinuteInTheDeviceTimeZone)
{
    // In a POSIX zone the sign counts westward, so CST-8 lies 8 hours ahead of UTC: 0 shows 08:00,
    // and 1767270600, which is 12:30 UTC, shows 20:30. Text that is no number reads as 0.
    ScopedTimeZone zone{"CST-8"};
    struct Case {
        json addTime;
        const char* shown;
    } cases[] = {{0, "08:00"}, {"1767270600", "20:30"}, {1767270600.9, "20:30"}, {"garbage", "08:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(SongInfo::fromRequestedSong({{"addTime", c.addTime}})->requestTime(), c.shown) << c.addTime.dump();
    // Such a value fits no 64-bit time, so only the five characters of the HH:MM shape are
    // checked, not which time they give.
    EXPECT_EQ(SongInfo::fromRequestedSong({{"addTime", 1e300}})->requestTime().size(), 5u)
        << "a time past the clock's range still gives an hour and a minute";
}

TEST(SongModelsTest, SearchHitShowsItsWholeFileName)
{
    // The hit's keys differ from the fields they fill: size becomes filesize and timelength, here
    // as text, becomes playDuration.
    auto hit = SearchSongInfo::fromSearchHit(
        {{"filename", "林小满 - 晚风 & 星光"}, {"hash", "abc"}, {"size", 3000000}, {"timelength", "200"}});
    EXPECT_EQ(hit->hash, "abc");
    EXPECT_EQ(hit->filesize, 3000000);
    EXPECT_EQ(hit->playDuration, 200);
    // The file name already holds singer and title, so the row shows it unchanged, without the
    // joining used for the star's songs.
    SongCell cell(lumora::UITableViewCellStyleDefault, SongCell::kReuseIdentifier);
    cell.show(*hit);
    EXPECT_EQ(cell.songNameLabel->text(), "林小满 - 晚风 & 星光");
}

} // namespace
