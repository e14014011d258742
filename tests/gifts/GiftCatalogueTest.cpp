// The gift records read from the service's dictionaries, and the room's catalogue: its order,
// its fill rules and the replies it refuses.
#include "gifts/GiftGridLayout.h"
#include "gifts/GiftInfo.h"
#include "gifts/GiftMallInfo.h"
#include "gifts/GiftMsgInfo.h"
#include "gifts/MyGiftInfo.h"

#include <nlohmann/json.hpp>

#include <vector>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

json category(int classId, int sortIndex, const char* name)
{
    return {{"classId", classId}, {"sortIndex", sortIndex}, {"className", name}};
}

// The price goes in as text, so reading 12 back from the record also checks the conversion to a
// number.
json gift(int id, int categoryId, const char* name)
{
    return {{"id", id}, {"category", categoryId}, {"name", name}, {"price", "12"}, {"week", 1}, {"specialType", 3}};
}

std::vector<std::string> names(const GiftMallInfo& mall)
{
    std::vector<std::string> out;
    for (const auto& g : mall.arrGift)
        out.push_back(g->giftName);
    return out;
}

// The catalogue is one shared instance for the whole process, so it is emptied on both sides of
// each test; gifts left behind by one test would otherwise be found by the next.
class GiftCatalogueTest : public testing::Test {
protected:
    void SetUp() override { mall.removeAll(); }
    void TearDown() override { mall.removeAll(); }

    GiftMallInfo& mall = GiftMallInfo::sharedInstance();
};

TEST_F(GiftCatalogueTest, FillsInCatalogueOrderAndCountsGiftsUnderTheirFirstCategory)
{
    // Sorted by sortIndex and then id, the classes come out as 4 (1), 3 (2), 5 (2), 8 (3) and the
    // repeated 3 (9). Gifts follow that order and keep the list's own order within a class: d,
    // then b and e, then a and c. The gift of class 11, the one of the unlisted class 99 and the
    // bare string are dropped.
    json data = {{"category",
                  {category(5, 2, "豪华"), category(11, 0, "内部"), category(3, 2, "热门"), category(4, 1, "新品"),
                   category(3, 9, "重复"), category(8, 3, "空")}},
                 {"list",
                  {gift(1, 5, "a"), gift(2, 3, "b"), gift(3, 5, "c"), gift(4, 11, "hidden"), gift(5, 4, "d"),
                   gift(6, 3, "e"), gift(7, 99, "orphan"), "not a gift"}}};
    ASSERT_TRUE(mall.addCatalogue(data, "60001", mall.generation()));

    std::vector<std::pair<int, int>> categories; // id, count
    for (const auto& c : mall.arrGiftCategory)
        categories.push_back({c->categoryId, c->categoryCount});
    // sortIndex first, then the lower id; class 11 never shows; an empty category keeps its place.
    EXPECT_EQ(categories, (std::vector<std::pair<int, int>>{{4, 1}, {3, 2}, {5, 2}, {8, 0}, {3, 0}}));
    EXPECT_EQ(names(mall), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    // Index 1 is gift b of class 3, which is listed twice: it takes 2 from the entry that sorts
    // first, not 9 from the repeat.
    EXPECT_EQ(mall.arrGift[1]->sortIndex, 2) << "a gift carries its category's sortIndex";
    EXPECT_EQ(mall.arrGift[1]->price, 12);
    EXPECT_TRUE(mall.arrGift[1]->isWeekStar);
    // The argument is a position in arrGiftCategory, not a class id. Position 2 is class 5, and
    // the 1 + 2 gifts of classes 4 and 3 stand before it, so its first gift is at index 3.
    EXPECT_EQ(mall.firstGiftIndexOfCategory(2), 3);
    EXPECT_TRUE(mall.holdsCatalogueOf("60001"));
    EXPECT_FALSE(mall.holdsCatalogueOf("60002"));
}

TEST_F(GiftCatalogueTest, AReplyIsAppliedOnceAndOnlyToTheVisitItWasAskedIn)
{
    json data = {{"category", {category(1, 1, "热门")}}, {"list", {gift(1, 1, "a")}}};
    // The generation is taken when the request would go out and handed back with the reply, which
    // ties the reply to one visit.
    uint64_t asked = mall.generation();
    ASSERT_TRUE(mall.addCatalogue(data, "60001", asked));
    EXPECT_FALSE(mall.addCatalogue(data, "60001", asked)) << "a second reply of a reopened panel";
    EXPECT_EQ(mall.arrGift.size(), 1u);

    mall.removeAll(); // the room is left while a request of it runs
    // The mall is empty at this point, so it is the outdated generation, not a filled catalogue,
    // that gets the reply refused.
    EXPECT_FALSE(mall.addCatalogue(data, "60001", asked));
    EXPECT_TRUE(mall.arrGiftCategory.empty());

    // Both calls pass the current generation, which leaves the shape of the reply as the reason
    // for the refusal. The second returns false and still fills the categories, so false does not
    // mean that the mall is unchanged.
    EXPECT_FALSE(mall.addCatalogue("not an object", "60002", mall.generation()));
    EXPECT_FALSE(mall.addCatalogue({{"category", {category(1, 1, "热门")}}, {"list", "none"}}, "60002", mall.generation()));
    EXPECT_EQ(mall.arrGiftCategory.size(), 1u) << "categories of a reply without a gift list still count";
    EXPECT_TRUE(mall.arrGift.empty());
}

TEST(GiftGridLayout, EachCategoryBeginsARowAndEveryGiftHasOnePlace)
{
    struct Case {
        const char* what;
        std::vector<int> counts;
        int gifts;
        int rows;
        std::vector<int> firstRows; // of each category, then of one past them
        // With three columns, counts {4, 0, 2} give rows of 3, 1 and 2 gifts. The empty category
        // shares first row 2 with the one after it, and one past the last category gives the
        // number of rows. Gifts beyond the counts get rows of category -1.
        std::vector<int> rowCategories;
    } cases[] = {
        {"the stand-in's catalogue", {2, 2, 1}, 5, 3, {0, 1, 2, 3}, {0, 1, 2}},
        {"a long category, an empty one", {4, 0, 2}, 6, 3, {0, 2, 2, 3}, {0, 0, 2}},
        {"gifts past the counts", {1}, 3, 2, {0, 2}, {0, -1}},
        {"no categories", {}, 4, 2, {2}, {-1, -1}},
    };
    for (const Case& c : cases) {
        GiftGridLayout layout(c.counts, c.gifts, 3);
        ASSERT_EQ(layout.rows(), c.rows) << c.what;
        for (size_t k = 0; k < c.firstRows.size(); ++k)
            EXPECT_EQ(layout.firstRowOf(k), c.firstRows[k]) << c.what << " category " << k;
        for (int row = 0; row < c.rows; ++row)
            EXPECT_EQ(layout.categoryOf(row), c.rowCategories[row]) << c.what << " row " << row;
        // Row and column must lead back to the same gift, so no two gifts can share a cell.
        for (int gift = 0; gift < c.gifts; ++gift)
            EXPECT_EQ(layout.giftAt(layout.rowOf(gift), layout.columnOf(gift)), gift) << c.what << " gift " << gift;
        EXPECT_EQ(layout.rowOf(c.gifts), -1) << c.what;
        EXPECT_EQ(layout.giftAt(c.rows, 0), -1) << c.what;
    }
}

TEST(GiftRecords, ReadTheirDictionariesTolerantly)
{
    // The image comes from "giftImg" and the order from "rank", here given as text; the "id" and
    // "price" of such a row do not reach the record, which keeps 0 for both.
    auto rankRow = GiftInfo::initWithJsonDictionary({{"giftImg", "g.png"}, {"rank", "3"}, {"id", 9}, {"price", 5}});
    EXPECT_EQ(rankRow->image, "g.png");
    EXPECT_EQ(rankRow->sortIndex, 3);
    EXPECT_EQ(rankRow->giftId, 0);
    EXPECT_EQ(rankRow->price, 0);

    EXPECT_FALSE(GiftMsgInfo::giftMsgInfoWithJsonDictionary("text content"));
    EXPECT_FALSE(GiftMsgInfo::giftMsgInfoWithJsonDictionary(json::array()));
    // Numbers and text are accepted for each other: "101" becomes 101 and the name 7 becomes "7".
    // Text that is no number, like "x", reads as 0.
    auto message = GiftMsgInfo::giftMsgInfoWithJsonDictionary(
        {{"giftid", "101"}, {"num", 50}, {"giftname", "玫瑰"}, {"specialType", "x"}, {"sendername", "甲"}, {"receivername", 7}});
    ASSERT_TRUE(message);
    EXPECT_EQ(message->giftID, 101);
    EXPECT_EQ(message->giftCount, 50);
    EXPECT_EQ(message->giftType, 0);
    EXPECT_EQ(message->sendName, "甲");
    EXPECT_EQ(message->receiverName, "7");

    auto held = MyGiftInfo::fromStorageEntry(
        {{"itemId", "101"}, {"userId", 10001}, {"num", 5}, {"itemInfo", {{"price", 1}, {"category", 12}, {"name", "玫瑰"}}}});
    EXPECT_EQ(held->giftId, 101);
    EXPECT_EQ(held->userId, "10001");
    EXPECT_EQ(held->number, 5);
    EXPECT_EQ(held->categoryId, 12);
    // An itemInfo that is not a dictionary is passed over and the record is still made. The later
    // update then takes the gift's id from "id", where a storage entry has "itemId".
    auto withoutInfo = MyGiftInfo::fromStorageEntry({{"itemId", 1}, {"itemInfo", "broken"}});
    EXPECT_EQ(withoutInfo->price, 0);
    withoutInfo->updateWithJsonDictionary({{"id", 4}, {"name", "掌声"}});
    EXPECT_EQ(withoutInfo->giftId, 4);
    EXPECT_EQ(withoutInfo->giftName, "掌声");
}

} // namespace
