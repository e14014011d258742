#include "shell/ui/EmojiBoardView.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

namespace {

using lumora::CGRectMake;

void expectNumberedWithoutGaps(const EmojiDictionary& table)
{
    ASSERT_FALSE(table.empty());
    for (size_t n = 1; n <= table.size(); ++n) {
        const auto entry = table.find(std::to_string(n));
        ASSERT_NE(entry, table.end()) << n;
        EXPECT_EQ(entry->second.front(), '[');
        EXPECT_EQ(entry->second.back(), ']');
    }
}

TEST(EmojiTables, BundleTablesAreNumberedFromOneWithBracketedCodes)
{
    expectNumberedWithoutGaps(EmojiBoardView::getNomalEmojiDictionary());
    expectNumberedWithoutGaps(EmojiBoardView::getVipEmojiDictionary());
    for (const auto& [number, code] : EmojiBoardView::getVipEmojiDictionary())
        EXPECT_EQ(EmojiBoardView::EmojiImageNameFromCoder(code), EmojiBoardView::emojiImageName(number, 1)) << code;
}

TEST(EmojiTables, ImageNameOfACodeComesFromTheTableThatHoldsIt)
{
    const std::string folder = "VARuz_ADA_Vavazu.bundle/EmojiSource/";
    EXPECT_EQ(EmojiBoardView::EmojiImageNameFromCoder("[微笑]"), folder + "lumora_m1.png");
    EXPECT_EQ(EmojiBoardView::EmojiImageNameFromCoder("[皇冠]"), folder + "lumora_mv_1.png");
    EXPECT_EQ(EmojiBoardView::EmojiImageNameFromCoder("[不存在]"), std::nullopt);
    EXPECT_EQ(EmojiBoardView::EmojiImageNameFromCoder(""), std::nullopt);
}

TEST(EmojiTables, MissingOrDamagedFilesGiveWhatTheyCan)
{
    const auto bundle = lumora::AppFolders::bundle();
    const auto folder = lumora::AppFolders::caches() / "bundle" / "VARuz_ADA_Vavazu.bundle" / "EmojiSource";
    ASSERT_TRUE(lumora::writeFileAtomically(folder / "Mixed.plist",
        std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                    "<key>1</key><string>[a]</string><key>2</key><integer>7</integer>"
                    "<key>3</key><array/></dict></plist>")));
    ASSERT_TRUE(lumora::writeFileAtomically(folder / "Broken.plist", std::string("<plist><dict><key>")));
    ASSERT_TRUE(lumora::writeFileAtomically(folder / "List.plist",
        std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>[a]</string></array></plist>")));
    lumora::AppFolders::setBundle(lumora::AppFolders::caches() / "bundle");
    EXPECT_EQ(EmojiBoardView::readEmojiDictionary("Mixed"), (EmojiDictionary{{"1", "[a]"}}));
    EXPECT_TRUE(EmojiBoardView::readEmojiDictionary("Broken").empty());
    EXPECT_TRUE(EmojiBoardView::readEmojiDictionary("List").empty());
    EXPECT_TRUE(EmojiBoardView::readEmojiDictionary("Missing").empty());
    lumora::AppFolders::setBundle(bundle);
}

TEST(EmojiBoardPages, HoldTwentySevenEmojisEachAndAtLeastOne)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {27, 1}, {28, 2}, {54, 2}, {55, 3}};
    for (const auto& [items, pages] : cases)
        EXPECT_EQ(EmojiBoardView::pageCount(items), pages) << items;
}

// A 320-point page 161 points high: gaps of 15.5 across and 9.8 down between 28-point slots.
constexpr lumora::CGSize kPage{320, 161};

TEST(EmojiBoardPages, LastSlotOfAFullPageIsTheDeleteKey)
{
    const auto slots = EmojiBoardView::slots(27, kPage);
    ASSERT_EQ(slots.size(), 28u);
    EXPECT_EQ(slots[0].emojiIndex, 0);
    EXPECT_EQ(slots[0].frame, CGRectMake(15.5, 9.8, 28, 28));
    EXPECT_EQ(slots[26].emojiIndex, 26);
    EXPECT_EQ(slots[27].emojiIndex, EmojiBoardView::kDeleteKey);
    EXPECT_DOUBLE_EQ(slots[27].frame.origin.x, 15.5 + 6 * 43.5);
    EXPECT_DOUBLE_EQ(slots[27].frame.origin.y, 9.8 + 3 * 37.8);
}

TEST(EmojiBoardPages, EmojisBeyondAPageStartTheNextWithADeleteKeyAfterTheLast)
{
    const auto two = EmojiBoardView::slots(28, kPage);
    ASSERT_EQ(two.size(), 30u);
    EXPECT_EQ(two[27].emojiIndex, EmojiBoardView::kDeleteKey);
    EXPECT_EQ(two[28].emojiIndex, 27);
    EXPECT_EQ(two[28].frame, CGRectMake(320 + 15.5, 9.8, 28, 28));
    EXPECT_EQ(two[29].emojiIndex, EmojiBoardView::kDeleteKey);
    EXPECT_DOUBLE_EQ(two[29].frame.origin.x, 320 + 15.5 + 43.5);

    const auto three = EmojiBoardView::slots(55, kPage);
    ASSERT_EQ(three.size(), 55u + 3);
    EXPECT_EQ(three[56].emojiIndex, 54);
    EXPECT_DOUBLE_EQ(three[56].frame.origin.x, 640 + 15.5);

    EXPECT_TRUE(EmojiBoardView::slots(0, kPage).empty());
}

} // namespace
