#include "tools/standin/RankingDesk.h"

#include "tools/standin/MethodArgs.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace lumora {

namespace {

using json = nlohmann::json;

const std::array<const char*, 12> kRankedNames = {"小鹿唱歌", "阿朵", "夜空中最亮的星星永远照亮回家的路", "糖糖",
                                             "北方的狼", "米粒儿", "清风", "小太阳", "橙子", "木木",
                                             "Lily", "大鱼海棠"};
const std::array<const char*, 4> kPeriods = {"日", "周", "月", "总"};
const std::array<const char*, 6> kGifts = {"玫瑰", "棒棒糖", "么么哒", "跑车", "城堡", "钻戒"};
const std::array<int, 8> kLevels = {3, 12, 30, 31, 40, 7, 18, 25};

// The name of the row at this place of a list: a list longer than the names goes round them
// again with a number, so that no two of its users share a name.
std::string rankedName(const std::string& prefix, int row, int shift)
{
    const int count = static_cast<int>(kRankedNames.size());
    const std::string name = prefix + kRankedNames[(row + shift) % count];
    return row < count ? name : name + std::to_string(row / count + 1);
}

// Every seventh row's photo is missing on the service.
std::string photo(const std::string& folder, const std::string& id, int row)
{
    return row % 7 == 6 ? "${WEB_ROOT}missing/" + id + ".png" : "${WEB_ROOT}img/" + folder + "/" + id + ".png";
}

// A ranked star's room is this more than its user id, apart from the rooms of the home lists'
// stars, so that a room is the same star's wherever it is listed.
constexpr int kRankedRoomOffset = 20000;

json starList(int period)
{
    const int count = 12 + period * 6;
    json rows = json::array();
    for (int i = 0; i < count; ++i) {
        const int userId = 30000 + period * 100 + i;
        const std::string id = std::to_string(userId);
        json row = {{"rank", std::to_string(i + 1)}, {"userId", id}, {"userLogo", photo("star", id, i)},
                    {"level", kLevels[(i + period) % kLevels.size()]}, {"starIcon", "icon/star.png"}};
        // Rooms come as numbers and as texts; one star has no nickname.
        const int roomId = userId + kRankedRoomOffset;
        row["roomId"] = i % 2 ? json(roomId) : json(std::to_string(roomId));
        if (i != 9)
            row["nickName"] = rankedName(std::string(kPeriods[period]) + "榜·", i, period);
        rows.push_back(row);
    }
    return rows;
}

// A rich user is a viewer with no room of his own (a room id shorter than five digits).
constexpr const char* kNoRoom = "0";

json richList(int period)
{
    const int count = 10 + period * 5;
    json rows = json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(40000 + period * 100 + i);
        rows.push_back({{"rank", i + 1}, {"userId", id}, {"userLogo", photo("rich", id, i)},
                        {"nickName", rankedName(std::string(kPeriods[period]) + "富豪·", i, 2 * period)},
                        {"roomId", kNoRoom}, {"level", (i * 5 + period) % 36},
                        {"cost", 1000000 - i * 1000}, {"richIcon", "icon/rich.png"}, {"costShort", "100万"},
                        {"coinSpend", 1000000.5 - i * 1000}});
    }
    return rows;
}

// The gifts' week stars are users of their own, the same in this and last week's charts.
constexpr int kFirstGiftStar = 31000;

json giftPage(bool lastWeek, const json& args)
{
    const int total = lastWeek ? RankingDesk::kLastWeekGifts : RankingDesk::kThisWeekGifts;
    const int page = intArg(args, "page", 1), size = intArg(args, "pageSize", 15);
    json rows = json::array();
    for (int i = (page - 1) * size; page >= 1 && size > 0 && i < page * size && i < total; ++i) {
        const std::string id = std::to_string(500 + i);
        rows.push_back({{"giftId", id}, {"giftName", std::string(lastWeek ? "上周" : "本周") + kGifts[i % kGifts.size()] + std::to_string(i + 1)},
                        {"giftImg", photo("gift", id, i)}, {"userId", std::to_string(kFirstGiftStar + i)},
                        {"nickName", rankedName("周星·", i, 0)}, {"level", kLevels[i % kLevels.size()]},
                        {"num", std::to_string(999 - i * 7)}, {"week", lastWeek ? 1 : 0}, {"rank", 1},
                        {"weekShow", 1}, {"starIcon", "icon/star.png"}});
    }
    return rows;
}

// A star whose id ends in 0 holds no place; the others hold one to five.
json giftRank(const json& args)
{
    const std::string star = textArg(args, "userId");
    const int places = star.empty() || star.back() == '0' ? 0 : (star.back() - '0') % 5 + 1;
    json rows = json::array();
    for (int i = 0; i < places && i < intArg(args, "pageSize", 100); ++i)
        rows.push_back({{"giftImg", "${WEB_ROOT}img/gift/" + std::to_string(500 + i) + ".png"}, {"rank", i * 3 + 1}});
    return {{"list", rows}};
}

// This show's fans: 8 (the panel shows 5); the last 30 days: 3; the super fans: 6 whose
// totals straddle the "万+" boundary.
json fans(int list, const json& args)
{
    static const std::array<int, 6> kSuperTotals = {1234567, 100001, 100000, 99999, 5200, 1};
    const std::string star = textArg(args, "userId");
    const int count = list == 0 ? 8 : list == 1 ? 3 : 6;
    json rows = json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(80000 + list * 100 + i);
        const int total = list == 2 ? kSuperTotals[i] : (count - i) * (list == 0 ? 1314 : 52000);
        rows.push_back({{"senderId", id}, {"total", i % 2 ? json(std::to_string(total)) : json(total)},
                        {"nickName", std::string(list == 0 ? "本场" : list == 1 ? "月粉" : "超粉") + "·" +
                                         kRankedNames[(i + star.size()) % kRankedNames.size()]},
                        {"richLevel", i == 0 ? 40 : (i * 6) % 33}, {"userLogo", photo("fans", id, i)},
                        {"roomId", 0}}); // a fan has no room of his own
    }
    return rows;
}

// A ranking row as a user record: its name (when it has one), photo, levels and room.
json userRecord(const json& row, const json& userLogo, int starLevel, int richLevel)
{
    json record = {{"userId", row["userId"]}, {"userLogo", userLogo}, {"starLevel", starLevel},
                   {"richLevel", richLevel}, {"fansCount", 0}, {"followCount", 0}, {"messageCount", 0}};
    if (row.contains("nickName"))
        record["nickName"] = row["nickName"];
    if (row.contains("roomId"))
        record["roomId"] = textArg(row, "roomId");
    return record;
}

} // namespace

std::optional<json> RankingDesk::listedUser(const std::string& userId)
{
    for (int period = 0; period < static_cast<int>(kPeriods.size()); ++period) {
        for (const json& row : starList(period))
            if (row["userId"] == userId) {
                json record = userRecord(row, row["userLogo"], row["level"], 0);
                record["isLiving"] = isLive(row) ? 1 : 0;
                return record;
            }
        for (const json& row : richList(period))
            if (row["userId"] == userId)
                return userRecord(row, row["userLogo"], 0, row["level"]);
    }
    const json everyRow = {{"page", 1}, {"pageSize", kThisWeekGifts}};
    for (bool lastWeek : {false, true})
        for (const json& row : giftPage(lastWeek, everyRow))
            if (row["userId"] == userId)
                return userRecord(row, photo("star", userId, 0), row["level"], 0);
    return std::nullopt;
}

bool RankingDesk::isLive(const json& starRow) { return intArg(starRow, "rank", 0) % 4 != 0; }

std::optional<json> RankingDesk::rankedStarOfRoom(const std::string& roomId)
{
    for (int period = 0; period < static_cast<int>(kPeriods.size()); ++period)
        for (const json& row : starList(period))
            if (textArg(row, "roomId") == roomId)
                return row;
    return std::nullopt;
}

RankingDesk::RankingDesk(ServiceMethods& methods)
{
    const std::array<const char*, 4> periods = {"getDay", "getWeek", "getMonth", "getSuper"};
    for (int p = 0; p < 4; ++p) {
        methods.handle(std::string("MobileService.StarService.") + periods[p],
                       [p](const MethodCall&) { return success(starList(p)); });
        methods.handle(std::string("MobileService.RichService.") + periods[p],
                       [p](const MethodCall&) { return success(richList(p)); });
    }
    methods.handle("MobileService.GiftWeekStarService.getNowWeekCharts",
                   [](const MethodCall& call) { return success(giftPage(false, call.args)); });
    methods.handle("MobileService.GiftWeekStarService.getLastWeekCharts",
                   [](const MethodCall& call) { return success(giftPage(true, call.args)); });
    methods.handle("MobileService.UserExtService.getUserGiftRank",
                   [](const MethodCall& call) { return success(giftRank(call.args)); });
    const std::array<const char*, 3> fansLists = {"getLiveFans", "getThirtydaysFans", "getSuperFans"};
    for (int list = 0; list < 3; ++list)
        methods.handle(std::string("MobileService.FansService.") + fansLists[list],
                       [list](const MethodCall& call) { return success(fans(list, call.args)); });
}

} // namespace lumora
