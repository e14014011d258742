// The stars as every list, room and profile gives them: a name is one person's, a ranked star is
// the home's star with his room, a room's audience is its own, is the viewer list it counts and
// follows whether its star is live, and a live ranked star's page leads into his room.
#include "tests/tools/standin/ChatTestClient.h"
#include "tests/tools/standin/StandinTestClient.h"

#include "service/SocketRequestMethod.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/StarPages.h"

#include <algorithm>
#include <map>
#include <set>

namespace lumora::standin_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class StandinStarsTest : public StandinTest {
protected:
    json data(const std::string& mtd, const json& args = json::object(), const Session& session = {})
    {
        return call(mtd, args, session)["data"];
    }
    json audience(const std::string& roomId)
    {
        return data("MobileService.RoomService.getViewerList", {{"roomId", roomId}});
    }
    static std::set<std::string> idsIn(const json& viewers)
    {
        std::set<std::string> ids;
        for (const json& viewer : viewers)
            ids.insert(textArg(viewer, "userid"));
        return ids;
    }
};

// A name is one user's, a user goes by one name, and a room is one user's, wherever they are
// shown: the home lists, the rankings, the fans, the rooms, the audience and the accounts.
TEST_F(StandinStarsTest, ANameIsOneUsersWhereverItIsShown)
{
    service.seedDemoData();
    const json login = call(kLogin, {{"userName", "lumora_demo"}, {"password", "demo1234"}});
    const Session demo{login.value("sid", ""), "10001", "1"};
    std::map<std::string, std::set<std::string>> idsOfName, namesOfId, idsOfRoom;
    auto take = [&](const json& rows, const char* idField, const char* nameField) {
        for (const json& row : rows) {
            const std::string id = textArg(row, idField), name = textArg(row, nameField);
            if (const std::string room = textArg(row, "roomId"); room.size() > 4) // shorter: no room
                idsOfRoom[room].insert(id);
            EXPECT_FALSE(name.empty()) << "a row without a name: " << row;
            idsOfName[name].insert(id);
            namesOfId[id].insert(name);
        }
    };
    for (const char* page : {"1", "2", "3"}) {
        take(data("MobileService.IndexService.getPopularLiveRoomList", {{"page", page}, {"pageSize", "81"}}), "userId",
             "nickName");
        for (const char* type : {"1", "2", "3", "5"})
            take(data("MobileService.IndexService.getLiveList", {{"type", type}, {"page", page}, {"pageSize", "81"}}),
                 "userId", "nickName");
        take(data("MobileService.GiftWeekStarService.getNowWeekCharts", {{"page", page}, {"pageSize", 15}}), "userId",
             "nickName");
    }
    for (const char* type : {"follow", "history"})
        take(data("MobileService.IndexService.getMyInfoList", {{"type", type}, {"page", "1"}, {"pageSize", "81"}}, demo),
             "userId", "nickName");
    for (const char* period : {"getDay", "getWeek", "getMonth", "getSuper"}) {
        take(data(std::string("MobileService.StarService.") + period), "userId", "nickName");
        take(data(std::string("MobileService.RichService.") + period), "userId", "nickName");
    }
    take(data("MobileService.GiftWeekStarService.getLastWeekCharts", {{"page", 1}, {"pageSize", 15}}), "userId",
         "nickName");
    for (const char* fans : {"getLiveFans", "getThirtydaysFans", "getSuperFans"})
        take(data(std::string("MobileService.FansService.") + fans, {{"userId", "20001"}}), "senderId", "nickName");
    for (const char* room : {"60001", "60002", "60003", "70001"}) {
        json star = data("MobileService.RoomService.Live", {{"roomId", room}})["starData"];
        star["roomId"] = room;
        take(json::array({star}), "userId", "nickName");
    }
    take(audience("60001")["list"], "userid", "nickname");
    for (const char* user : {"10001", "10002", "10003", "10004", "20001"})
        take(json::array({data(kGetUserInfo, {{"userId", user}})}), "userId", "nickName");
    ASSERT_GT(namesOfId.size(), 400u);

    for (const auto& [name, ids] : idsOfName)
        EXPECT_EQ(ids.size(), 1u) << name << " names " << json(ids).dump();
    for (const auto& [id, names] : namesOfId)
        EXPECT_EQ(names.size(), 1u) << id << " goes by " << json(names).dump();
    for (const auto& [room, ids] : idsOfRoom)
        EXPECT_EQ(ids.size(), 1u) << room << " is the room of " << json(ids).dump();
}

// Every star a ranking or a gift's week names is a star of the home, with the home's name and
// room, so that the two never show one star as two people.
TEST_F(StandinStarsTest, ARankedStarIsTheHomesStarWithHisRoom)
{
    std::vector<json> ranked;
    for (const char* period : {"getDay", "getWeek", "getMonth", "getSuper"})
        for (const json& row : data(std::string("MobileService.StarService.") + period))
            ranked.push_back(row);
    for (const char* week : {"getNowWeekCharts", "getLastWeekCharts"})
        for (const json& row : data(std::string("MobileService.GiftWeekStarService.") + week, {{"page", 1}, {"pageSize", 15}}))
            ranked.push_back(row);
    ASSERT_EQ(ranked.size(), 12u + 18 + 24 + 30 + 15 + 15);
    for (const json& row : ranked) {
        auto home = StarPages::starOfUser(textArg(row, "userId"));
        ASSERT_TRUE(home) << "no star of the home: " << row;
        EXPECT_EQ(row["nickName"], (*home)["nickName"]) << row;
        if (row.contains("roomId"))
            EXPECT_EQ(textArg(row, "roomId"), textArg(*home, "roomId")) << row;
    }
}

// A star shows one photo and one level wherever he is shown: the home, the rankings, the search,
// his room, his page, his record (the left menu's when he signs in) and his room's audience (the
// search's photos are below the image host). His page counts his fans, a star with an account
// his account's, also after the demo's follows are made.
TEST_F(StandinStarsTest, AStarHasOnePhotoAndHisFansWhereverHeIsShown)
{
    service.seedDemoData();
    std::map<std::string, std::set<std::string>> photosOf, levelsOf;
    auto take = [&](const json& rows, const char* photoField, const std::string& below = "",
                    const char* levelField = "starLevel") {
        for (const json& row : rows) {
            photosOf[textArg(row, "userId")].insert(below + textArg(row, photoField));
            if (levelField) // a room names its star without his level
                levelsOf[textArg(row, "userId")].insert(textArg(row, levelField));
        }
    };
    take(data("MobileService.IndexService.getPopularLiveRoomList", {{"page", "1"}, {"pageSize", "81"}}), "imgPath");
    take(data("MobileService.IndexService.getLiveList", {{"type", "2"}, {"page", "1"}, {"pageSize", "81"}}), "imgPath");
    for (const char* name : {"小鹿", "北岛", "采访"})
        take(data("MobileService.StarService.getSomeStar", {{"str", name}}), "userLogo", service.imageHost());
    for (const char* period : {"getDay", "getWeek", "getMonth", "getSuper"})
        take(data(std::string("MobileService.StarService.") + period), "userLogo", "", "level");
    for (const char* room : {"60001", "60002", "60003", "70001", "60150", "62001"})
        take(json::array({data("MobileService.RoomService.Live", {{"roomId", room}})["starData"]}), "userLogo", "",
             nullptr);
    ASSERT_TRUE(photosOf.count("20021")) << "小鹿21, whose photo is no picture, is searched for";

    const json viewers = audience("60001")["list"];
    for (const json& viewer : viewers)
        levelsOf[textArg(viewer, "userid")].insert(textArg(viewer, "starlevel"));
    std::map<std::string, std::string> fans;
    for (auto& [id, photos] : photosOf) {
        const json page = data("MobileService.UserService.getUserTotalInfo", {{"userId", id}});
        photos.insert(textArg(page, "userLogo"));
        fans[id] = textArg(page, "fansCount");
        EXPECT_GE(std::stoi(fans[id]), 100) << id << " has too few fans";
        // His page shows his level by its icon, "…/star_<level>.png".
        const std::string icon = textArg(page, "starIcon");
        levelsOf[id].insert(icon.substr(icon.rfind('_') + 1, icon.rfind('.') - icon.rfind('_') - 1));
        levelsOf[id].insert(textArg(data(kGetUserInfo, {{"userId", id}}), "starLevel"));
    }
    for (const auto& [id, photos] : photosOf)
        EXPECT_EQ(photos.size(), 1u) << id << " shows " << json(photos).dump();
    for (const auto& [id, levels] : levelsOf)
        EXPECT_EQ(levels.size(), 1u) << id << " is of levels " << json(levels).dump();
    EXPECT_EQ(levelsOf["20001"], std::set<std::string>{textArg(*StarPages::starOfUser("20001"), "starLevel")})
        << "the account's star has his id's level";
    const json day = data("MobileService.StarService.getDay");
    EXPECT_EQ(day[0]["nickName"], "小鹿唱歌");
    EXPECT_EQ(fans[textArg(day[0], "userId")], "2380") << "his account's count, not the follows the demo made";
    EXPECT_NE(fans["22001"], fans["20021"]) << "stars differ in their fans";
}

// A room lists its own audience: its star (in his room only), the people whose chat is in the
// room, the demo account only while he is, the viewer who has just entered, each once.
TEST_F(StandinStarsTest, EachRoomListsItsOwnAudience)
{
    auto ids = [&](const char* room) { return idsIn(audience(room)["list"]); };
    EXPECT_EQ(audience("60001")["list"][0]["nickname"], "小鹿唱歌");
    EXPECT_EQ(audience("60003")["list"][0]["nickname"], "北岛吉他");
    EXPECT_FALSE(ids("60003").count("20001")) << "a star live in his own room is not in another's";
    EXPECT_NE(ids("60001"), ids("60002"));
    for (const char* room : {"60001", "60002", "60003"})
        EXPECT_FALSE(ids(room).count("10001")) << "the demo account is nowhere before he enters: " << room;

    ChatTestClient demo(service.chatPort()), visitor(service.chatPort()), admin(service.chatPort());
    demo.send(SocketRequestMethod::packageEnterRoom("60002", "20002", "10001", "晚风听歌", 3, "", "enter-60002"));
    visitor.send(SocketRequestMethod::packageEnterRoom("60002", "20002", "900001", "路过的", 0, "", "enter-60002"));
    admin.send(SocketRequestMethod::packageEnterRoom("60002", "20002", "10005", "房管小七", 9, "", "enter-60002"));
    auto allIn = [](const std::vector<ChatSessionRecord>& sessions) {
        return std::count_if(sessions.begin(), sessions.end(), [](const auto& s) { return s.entered; }) == 3;
    };
    ASSERT_TRUE(service.chat().waitForLines(allIn, 5s));
    const json inRoom = audience("60002")["list"];
    EXPECT_EQ(inRoom[1]["nickname"], "晚风听歌");
    EXPECT_EQ(inRoom[2]["nickname"], "路过的");
    const auto admins = std::count_if(inRoom.begin(), inRoom.end(), [](const json& v) { return v["userid"] == "10005"; });
    EXPECT_EQ(admins, 1) << inRoom;
    EXPECT_EQ(inRoom[3]["admin"], 1) << "the room's admin keeps his mark when he enters";
    EXPECT_FALSE(ids("60001").count("10001")) << "he is in one room only";
}

// Whether anyone is in a room, and how many, is whether its star is live; the viewers who talk in
// a live room are listed in it.
TEST_F(StandinStarsTest, ARoomsAudienceIsTheListItCountsAndFollowsWhetherItsStarIsLive)
{
    const json day = data("MobileService.StarService.getDay");
    struct Case {
        const char* what;
        std::string roomId;
        bool live;
    };
    const Case cases[] = {{"a room of the fixture", "60001", true},
                          {"a listed star's room", "60006", true},
                          {"a listed star who is not live", "60008", false},
                          {"the show on air", "70001", true},
                          {"the show that is over", "70002", false},
                          {"a ranked star who is live", textArg(day[1], "roomId"), true},
                          {"a ranked star who is not live", textArg(day[3], "roomId"), false},
                          {"no room", "69999", false}};
    for (const Case& c : cases) {
        const json viewers = audience(c.roomId);
        EXPECT_EQ(viewers["count"], viewers["list"].size()) << c.what;
        EXPECT_EQ(viewers["count"] > 0, c.live) << c.what;
        if (c.live)
            EXPECT_TRUE(idsIn(viewers["list"]).count("10003") && idsIn(viewers["list"]).count("10004")) << c.what;
    }
    for (const json& row : {day[1], day[3]})
        EXPECT_EQ(data("MobileService.UserService.getUserTotalInfo", {{"userId", row["userId"]}})["isLiving"],
                  StarPages::starOfUser(textArg(row, "userId")).value()["status"])
            << row;

    const json tiles = data("MobileService.IndexService.getPopularLiveRoomList", {{"page", "1"}, {"pageSize", "12"}});
    std::set<int> statuses;
    for (const json& tile : tiles) {
        statuses.insert(tile["status"].get<int>());
        EXPECT_EQ(tile["viewerNum"], audience(textArg(tile, "roomId"))["count"]) << tile["roomId"];
        EXPECT_EQ(tile["viewerNum"] > 0, tile["status"] == 1) << tile["roomId"];
    }
    EXPECT_EQ(statuses, (std::set<int>{0, 1}));
}

// The day ranking's second star is live: his page says so, his user information names his room,
// and the room opens and takes its chat.
TEST_F(StandinStarsTest, ALiveRankedStarsPageLeadsIntoHisRoom)
{
    const json ranked = data("MobileService.StarService.getDay")[1];
    const json page = data("MobileService.UserService.getUserTotalInfo", {{"userId", ranked["userId"]}});
    EXPECT_EQ(page["isLiving"], 1);
    const json info = call(kGetUserInfo, {{"userId", ranked["userId"]}});
    ASSERT_EQ(info["status"], 1) << info;
    EXPECT_EQ(info["data"]["nickName"], ranked["nickName"]);
    const std::string roomId = textArg(info["data"], "roomId");
    EXPECT_EQ(roomId, textArg(ranked, "roomId"));
    EXPECT_EQ(data("MobileService.RoomService.Live", {{"roomId", roomId}})["starData"]["userId"], ranked["userId"]);

    ChatTestClient viewer(service.chatPort());
    viewer.send(SocketRequestMethod::packageEnterRoom(roomId, textArg(ranked, "userId"), "900001", "听众", 3,
                                                       "ext-" + roomId, "enter-" + roomId));
    auto entered = [](const std::vector<ChatSessionRecord>& sessions) { return !sessions.empty() && sessions.back().entered; };
    EXPECT_TRUE(service.chat().waitForLines(entered, 5s));
}

} // namespace
} // namespace lumora::standin_test
