/*
 * Checks the ranking records and the drawing of ranking rows without a service or a window. The
 * records are read from JSON whose values come as text or as numbers. The drawing helpers are
 * plain functions from a place, level or total to a text, colour, image name or frame, tested on
 * both sides of their limits, and the two cells are checked for the name they answer to.
 */
#include "home/CustomRichTopCell.h"
#include "home/CustomStarTopCell.h"
#include "home/RankingRowDrawing.h"
#include "home/StarTopInfo.h"
#include "service/FansTopInfo.h"

#include "platform/ui/testing/ViewQuery.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using namespace RankingRowDrawing;
using json = nlohmann::json;

TEST(RankingModels, MissingKeysGiveZeroAndNilAndNumbersReadAsTheirDigits)
{
    // The room id comes as a number though it is kept as text, and the rank the other way round;
    // level and nickName are left out on purpose.
    auto star = StarTopInfo::fromJson(json{{"roomId", 60001}, {"userId", "7"}, {"rank", "3"}});
    EXPECT_EQ(star.level, 0);
    EXPECT_FALSE(star.nickName);
    EXPECT_EQ(star.roomId, "60001");
    EXPECT_EQ(star.rank, 3);
    // An element that is no object gives an empty record rather than a fault.
    EXPECT_FALSE(StarTopInfo::fromJson(json("oops")).userId);
}

TEST(RankingModels, AFansTotalAsTextOrNumberGivesTheSameRecord)
{
    FansTopInfo asText, asNumber;
    // Each of the three fields is text in one record and a number in the other.
    asText.setupWithJosnDictionary(json{{"total", "1234567"}, {"roomId", "9"}, {"senderId", 5}});
    asNumber.setupWithJosnDictionary(json{{"total", 1234567}, {"roomId", 9}, {"senderId", "5"}});
    EXPECT_EQ(asText.total, asNumber.total);
    EXPECT_EQ(asText.roomId, asNumber.roomId);
    EXPECT_EQ(asText.senderId, asNumber.senderId);
}

TEST(RankingRowDrawing, PlacesAreTwoDigitsUpToNineAndOrangeForTheFirstThree)
{
    const UIColor orange = UIColor::rgb255(255, 168, 37), grey = UIColor::rgb255(170, 170, 170);
    struct Case {
        int order;
        const char* text;
        UIColor colour;
    } cases[] = {{0, "01", orange}, {2, "03", orange}, {3, "04", grey}, {8, "09", grey}, {9, "10", grey}, {10, "11", grey}};
    for (const auto& c : cases) {
        EXPECT_EQ(placeText(c.order), c.text) << c.order;
        EXPECT_EQ(placeColour(c.order), c.colour) << c.order;
    }
}

TEST(RankingRowDrawing, LevelIconsAreCappedAndAWideStarIconMovesTheNickname)
{
    EXPECT_EQ(starLevelImageName(40), "VARuz_ADA_Vavazu.bundle/lumorastar/lumora_star_35.png");
    EXPECT_EQ(starLevelImageName(35), "VARuz_ADA_Vavazu.bundle/lumorastar/lumora_star_35.png");
    EXPECT_EQ(richLevelImageName(33), "VARuz_ADA_Vavazu.bundle/lumorarich/lumora_rich_32.png");
    // Up to level 30 the icon is 12 wide, ends at 102 and the name starts at 110; from 31 it is 24
    // wide, ends at 114 and the name moves to 120.
    EXPECT_EQ(starIconPlacement(30).icon, CGRectMake(90, 10, 12, 12));
    EXPECT_EQ(starIconPlacement(30).nickName.origin.x, 110);
    EXPECT_EQ(starIconPlacement(31).icon, CGRectMake(90, 13, 24, 9));
    EXPECT_EQ(starIconPlacement(31).nickName.origin.x, 120);
}

TEST(RankingRowDrawing, FansTotalsAboveOneHundredThousandCountTenThousands)
{
    // Exactly 100000 is still written out. Above it the total is divided by ten thousand and the
    // rest dropped: 1234567 gives 123.
    const std::pair<int, const char*> cases[] = {
        {99999, "99999"}, {100000, "100000"}, {100001, "10万+"}, {1234567, "123万+"}, {0, "0"}};
    for (const auto& [total, text] : cases)
        EXPECT_EQ(fansTotalText(total), text) << total;
}

// A row draws its words itself: its name goes with it, so that a tap by name (a scripted step, an
// assistive tool) finds the row, and a reused row answers to the name it shows now only.
TEST(RankingRowDrawing, ARowAnswersToTheNameItShows)
{
    auto star = std::make_shared<CustomStarTopCell>(UITableViewCellStyleDefault, "star");
    star->setOrder(1, 12, "50001", "阿朵");
    star->redrawRect();
    EXPECT_EQ(uitest::findByText(*star, "阿朵"), star);
    // The same cell is filled again, as a table does when it reuses a row, this time without a
    // name.
    star->setOrder(9, 3, "50009", std::nullopt);
    star->redrawRect();
    EXPECT_EQ(uitest::findByText(*star, "阿朵"), nullptr) << "a row without a name keeps no other's";

    auto rich = std::make_shared<CustomRichTopCell>(UITableViewCellStyleDefault, "rich");
    rich->setOrder(0, 5, "富豪甲");
    rich->redrawRect();
    EXPECT_EQ(uitest::findByText(*rich, "富豪甲"), rich);
}

} // namespace
