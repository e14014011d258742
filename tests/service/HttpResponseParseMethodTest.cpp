/*
 * Checks, without any network, the two functions that turn service replies into the app's own
 * data. flattenLiveInfo returns one flat object for a nested room reply, and its tests mostly
 * compare the whole result, so a surplus key fails as well as a missing one. fillUserInfo writes
 * into the shared UserInfo, so its fixture counts the change notices and clears the user after
 * each test.
 */
#include "service/HttpResponseParseMethod.h"

#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/NotificationCenter.h"
#include "service/UserInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Types are settled on the way: the text "3" becomes the number 3 and the userId 1001 becomes
// text, while the null userLogo is dropped. The server lists are JSON inside a string and need a
// second parse. The player URL joins the first liveClient entry and liveName with a slash.
TEST(FlattenLiveInfoTest, TakesTheNestedRoomReplyApartIntoOneDictionary)
{
    json data = json::parse(R"({
        "vipLevel": "3",
        "publicTalkLimit": {"limitType": 2, "limitValue": "5"},
        "starData": {"userId": 1001, "nickName": "星", "userLogo": null},
        "socketConfig": {"sokt": "[{\"ip\":\"10.0.0.1\",\"connet\":\"8080\"}]", "enter": "k", "ext": "e"},
        "liveData": {"imgPath": "/i.jpg", "getStarNum": 4, "liveClient": "[\"rtmp://b/live\"]",
                     "liveName": "abc", "lowStr": "abc_low"},
        "starDreamPendantInfo": {"rank": 1}
    })");
    json room = HttpResponseParseMethod::flattenLiveInfo(data);
    EXPECT_EQ(room, json::parse(R"({
        "vipLevel": 3, "limitType": 2, "limitValue": 5, "userId": "1001", "nickName": "星",
        "ip": "10.0.0.1", "port": 8080, "key": "k", "ext": "e", "imgPath": "/i.jpg", "getStarNum": 4,
        "playerUrl": "rtmp://b/live/abc", "lowPlayerUrl": "rtmp://b/live/abc_low",
        "startDreamInfo": {"rank": 1}
    })"));
}

// vipLevel is present even for an empty reply, as 0. getStarNum appears as 0 once liveData is an
// object, and port as 0 once a server entry is found. A URL needs both a server and a name, and an
// empty lowStr gives no low URL.
TEST(FlattenLiveInfoTest, LeavesOutWhatTheReplyLacksOrGivesInTheWrongShape)
{
    struct Case {
        const char* data;
        const char* room;
    } cases[] = {
        {R"({})", R"({"vipLevel":0})"},
        {R"({"liveData":{"liveClient":"[\"B\"]","liveName":"abc","lowStr":""}})",
         R"({"vipLevel":0,"getStarNum":0,"playerUrl":"B/abc"})"},
        {R"({"liveData":{"liveClient":"[\"B\"]","lowStr":"low"}})", R"({"vipLevel":0,"getStarNum":0})"},
        // Lists that arrive already parsed, with wrong entries before the usable one.
        {R"({"socketConfig":{"sokt":[7,"x",{"ip":"h"}]},"liveData":{"liveClient":[null,{},"B"],"liveName":"n"}})",
         R"({"vipLevel":0,"ip":"h","port":0,"getStarNum":0,"playerUrl":"B/n"})"},
        {R"({"socketConfig":{"sokt":"not json","enter":null},"liveData":{"liveClient":"[]","liveName":"n"}})",
         R"({"vipLevel":0,"getStarNum":0})"},
        {R"({"publicTalkLimit":[1],"starData":"x","socketConfig":5,"liveData":null,"starDreamPendantInfo":[]})",
         R"({"vipLevel":0})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpResponseParseMethod::flattenLiveInfo(json::parse(c.data)), json::parse(c.room)) << c.data;
}

TEST(FlattenLiveInfoTest, AServerListInsideItsTextNestedTooDeepIsRefusedWithoutHarm)
{
    // For two levels this gives [{"ip":"h","x":[[]]}], which is four levels deep in all.
    auto serverList = [](int levels) {
        return R"([{"ip":"h","x":)" + std::string(levels, '[') + std::string(levels, ']') + "}]";
    };
    // The list and its entry are two levels of their own.
    json room = HttpResponseParseMethod::flattenLiveInfo({{"socketConfig", {{"sokt", serverList(lumora::kMostNesting - 2)}}}});
    // Exactly at the limit the list is still read.
    EXPECT_EQ(room.value("ip", ""), "h");
    // Far past the limit the list must be dropped before code that recurses once per level can run
    // out of stack.
    room = HttpResponseParseMethod::flattenLiveInfo({{"socketConfig", {{"sokt", serverList(200000)}}}});
    EXPECT_FALSE(room.contains("ip"));
}

class FillUserInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The callback captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        lumora::NotificationCenter::defaultCenter().addObserver(
            this, [this](const lumora::Notification&) { ++changes; }, LUMORA_USERINFO_CHANGE);
    }
    void TearDown() override
    {
        lumora::NotificationCenter::defaultCenter().removeObserver(this);
        UserInfo::sharedInstance().clear();
    }
    int changes = 0;
};

TEST_F(FillUserInfoTest, CopiesTheReplyWithTolerantTypesAndLeavesTheRestAlone)
{
    UserInfo& user = UserInfo::sharedInstance();
    // These values are set first to tell "left alone" from "overwritten". The reply names neither
    // vipLevel, votes nor isThirdWayLogin, so they stay, but its null nickName replaces "old" with
    // empty text.
    user.vipLevel = 6;
    user.votes = 2;
    user.isThirdWayLogin = true;
    user.nickName = "old";
    HttpResponseParseMethod::fillUserInfo(json::parse(R"({
        "userId": 77, "halvaneId": "h77", "userName": "name", "nickName": null, "userLogo": "/a.png",
        "location": "上海", "coin": "12.5", "coinSpend": 100, "coinTotal": 3, "starLevel": "4",
        "richLevel": 5.9, "sex": "2", "xxCount": 1, "fansCount": 8, "followCount": 9, "messageCount": [1]
    })"));
    EXPECT_TRUE(user.isLogin);
    EXPECT_EQ(user.userId, "77");
    EXPECT_EQ(user.halvaneId, "h77");
    EXPECT_EQ(user.userName, "name");
    EXPECT_EQ(user.nickName, "");
    EXPECT_EQ(user.userPhoto, "/a.png");
    EXPECT_EQ(user.location, "上海");
    EXPECT_DOUBLE_EQ(user.coin, 12.5);
    EXPECT_DOUBLE_EQ(user.coinSpend, 100);
    EXPECT_EQ(user.starLevel, 4);
    EXPECT_EQ(user.richLevel, 5);
    EXPECT_EQ(user.sex, 2);
    EXPECT_EQ(user.followCount, 9);
    // A list cannot be read as a number and gives 0, whereas 5.9 above is cut to 5.
    EXPECT_EQ(user.messageCount, 0);
    EXPECT_EQ(user.vipLevel, 6);
    EXPECT_EQ(user.votes, 2);
    EXPECT_TRUE(user.isThirdWayLogin);
}

TEST_F(FillUserInfoTest, AnnouncesOnlyAChangedBalance)
{
    HttpResponseParseMethod::fillUserInfo(json::parse(R"({"coin": 10})"));
    HttpResponseParseMethod::fillUserInfo(json::parse(R"({"coin": "10"})"));
    // The first fill moves the balance to 10 and announces it. The text "10" is the same amount,
    // so the second fill stays silent.
    EXPECT_EQ(changes, 1);
    HttpResponseParseMethod::fillUserInfo(json::parse(R"({})"));
    // A missing coin is read as 0, unlike a missing vipLevel, which is left alone. The balance
    // falls from 10 to 0 and that is announced.
    EXPECT_EQ(changes, 2);
}

} // namespace
