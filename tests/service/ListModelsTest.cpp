/*
 * Checks that the list models turn loosely typed JSON into fixed field types. One shared star
 * entry, mixing numbers, texts and flags, is read by both StarInfo and SubscribeStarInfo; broken
 * entries must give empty values instead of throwing.
 */
#include "service/BannerInfo.h"
#include "service/StarInfo.h"
#include "service/SubscribeStarInfo.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// One entry as the lists send it, with numbers and flags in the shapes the service mixes.
const json kStar = {
    {"userId", 2002}, {"roomId", "1001"}, {"imgPath", "/img/a.jpg"}, {"nickName", "小美"},
    {"starLevel", 12}, {"starName", "歌手"}, {"starIcon", "/icon/12.png"}, {"photoPath", "/p/a.jpg"},
    {"viewerNum", "25"}, {"status", 1}, {"isArt", "1"}, {"isExclusive", true}, {"isTalentPlayer", 0},
    {"isInterviewRoom", "false"}};

} // namespace

TEST(ListModels, starEntriesConvertEachField)
{
    const StarInfo star = StarInfo::fromJSON(kStar);
    // Ids are held as text whichever way they come: the number 2002 becomes "2002", while roomId
    // is text already.
    EXPECT_EQ(star.userId, "2002");
    EXPECT_EQ(star.roomId, "1001");
    EXPECT_EQ(star.imgPath, "/img/a.jpg");
    EXPECT_EQ(star.nickName, "小美");
    EXPECT_EQ(star.starLevel, "12");
    EXPECT_EQ(star.starName, "歌手");
    EXPECT_EQ(star.starIcon, "/icon/12.png");
    EXPECT_EQ(star.photoPath, "/p/a.jpg");
    // Counts go the other way: the text "25" becomes the number 25.
    EXPECT_EQ(star.viewerNum, 25);
    EXPECT_EQ(star.status, 1);
    EXPECT_TRUE(star.isArt);
    EXPECT_TRUE(star.isExclusive);
    EXPECT_FALSE(star.isTalentPlayer);
    EXPECT_FALSE(star.isFollow); // missing
    // The text "false" must read as false, so a non-empty text is not enough to set a flag.
    EXPECT_FALSE(star.isInterviewRoom);

    const SubscribeStarInfo subscribed = SubscribeStarInfo::fromJSON(kStar);
    EXPECT_EQ(subscribed.userId, "2002");
    EXPECT_EQ(subscribed.starLevel, "12");
    EXPECT_EQ(subscribed.viewerNum, 25);
    EXPECT_TRUE(subscribed.isArt);
    // The entry has no isSelected, so it stays false.
    EXPECT_FALSE(subscribed.isSelected);
}

TEST(ListModels, entriesOfTheWrongShapeReadEmpty)
{
    // The first three are not objects at all. The last is one, so it gets as far as the single
    // fields, whose values are null, an object or an array where a text, number or flag is
    // expected.
    for (const json& entry : {json(nullptr), json::array({1}), json("star"),
                              json{{"userId", nullptr}, {"nickName", {{"a", 1}}}, {"viewerNum", {1}}, {"isFollow", nullptr}}}) {
        const StarInfo star = StarInfo::fromJSON(entry);
        EXPECT_EQ(star.userId, "") << entry.dump();
        EXPECT_EQ(star.nickName, "") << entry.dump();
        EXPECT_EQ(star.viewerNum, 0) << entry.dump();
        EXPECT_FALSE(star.isFollow) << entry.dump();
        EXPECT_EQ(BannerInfo::fromJSON(entry).url, "") << entry.dump();
    }
}

TEST(ListModels, bannerEntry)
{
    // The same mix again: focusId 7 and roomId 1001 become text, while isTop "1" and
    // isInterviewRoom 0 become flags.
    const BannerInfo banner = BannerInfo::fromJSON({
        {"focusId", 7}, {"url", "http://h/p"}, {"image", "/b.jpg"}, {"userId", "2002"}, {"roomId", 1001},
        {"interviewRoomId", "1017921"}, {"type", "2"}, {"isTop", "1"}, {"isInterviewRoom", 0}});
    EXPECT_EQ(banner.focusId, "7");
    EXPECT_EQ(banner.url, "http://h/p");
    EXPECT_EQ(banner.image, "/b.jpg");
    EXPECT_EQ(banner.userId, "2002");
    EXPECT_EQ(banner.roomId, "1001");
    EXPECT_EQ(banner.interviewRoomId, "1017921");
    EXPECT_EQ(banner.type, "2");
    EXPECT_TRUE(banner.isTop);
    EXPECT_FALSE(banner.isInterviewRoom);
}
