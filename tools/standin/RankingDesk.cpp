#include "tools/standin/RankingDesk.h"

#include "tools/standin/MethodArgs.h"
#include "tools/standin/Patrons.h"
#include "tools/standin/StarPages.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace lumora {

namespace {

using json = nlohmann::json;

const std::array<int, 4> kStarsListed = {12, 18, 24, 30};
const std::array<int, 4> kRichListed = {10, 15, 20, 25};
const std::array<const char*, 6> kGifts = {"玫瑰", "棒棒糖", "么么哒", "跑车", "城堡", "钻戒"};

// The stars a ranking names are the home's own (the popular list's, without its show-room
// programmes), with the name, photo, level, room and live state the home gives them.
const std::vector<json>& rankableStars()
{
    static const std::vector<json> stars = [] {
        std::vector<json> found;
        for (const json& star : StarPages::page("popular", 1, StarPages::listSize("popular")))
            if (!star.value("isInterviewRoom", false))
                found.push_back(star);
        return found;
    }();
    return stars;
}

// The star at this place of the home's stars (any number: it goes round). The lists step
// through them by strides prime to their count, so that no list repeats a star while each
// period's list begins with another.
const json& rankableStar(int place)
{
    const auto& stars = rankableStars();
    return stars[static_cast<size_t>(place) % stars.size()];
}

json starList(int period)
{
    json rows = json::array();
    for (int i = 0; i < kStarsListed[period]; ++i) {
        const json& star = rankableStar(period * 5 + i * 31);
        const std::string roomId = textArg(star, "roomId");
        rows.push_back({{"rank", std::to_string(i + 1)},
                        {"userId", star["userId"]},
                        {"nickName", star["nickName"]},
                        {"userLogo", star["imgPath"]},
                        {"level", intArg(star, "starLevel", 0)},
                        {"starIcon", "icon/star.png"},
                        // Rooms come as numbers and as texts.
                        {"roomId", i % 2 ? json(std::stoi(roomId)) : json(roomId)}});
    }
    return rows;
}

// A rich user is a patron: a viewer with no room of his own (a room id shorter than five digits).
constexpr const char* kNoRoom = "0";

json richList(int period)
{
    json rows = json::array();
    for (int i = 0; i < kRichListed[period]; ++i) {
        const patrons::Patron patron = patrons::at(period * 7 + i * 5);
        rows.push_back({{"rank", i + 1}, {"userId", patron.userId}, {"userLogo", patron.userLogo},
                        {"nickName", patron.nickName}, {"roomId", kNoRoom}, {"level", patron.richLevel},
                        {"cost", 1000000 - i * 1000}, {"richIcon", "icon/rich.png"}, {"costShort", "100万"},
                        {"coinSpend", 1000000.5 - i * 1000}});
    }
    return rows;
}

// Every seventh gift's picture is missing on the service.
std::string giftPicture(const std::string& id, int row)
{
    return row % 7 == 6 ? "${WEB_ROOT}missing/" + id + ".png" : "${WEB_ROOT}img/gift/" + id + ".png";
}

// A gift's week star is one of the home's stars, the same in this and last week's charts.
json giftPage(bool lastWeek, const json& args)
{
    const int total = lastWeek ? RankingDesk::kLastWeekGifts : RankingDesk::kThisWeekGifts;
    const int page = intArg(args, "page", 1), size = intArg(args, "pageSize", 15);
    json rows = json::array();
    for (int i = (page - 1) * size; page >= 1 && size > 0 && i < page * size && i < total; ++i) {
        const std::string id = std::to_string(500 + i);
        const json& star = rankableStar(2 + i * 13);
        rows.push_back({{"giftId", id}, {"giftName", std::string(lastWeek ? "上周" : "本周") + kGifts[i % kGifts.size()] + std::to_string(i + 1)},
                        {"giftImg", giftPicture(id, i)}, {"userId", star["userId"]},
                        {"nickName", star["nickName"]}, {"level", intArg(star, "starLevel", 0)},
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
// totals straddle the "万+" boundary. Fans are patrons, a different few for each star and list.
json fans(int list, const json& args)
{
    static const std::array<int, 6> kSuperTotals = {1234567, 100001, 100000, 99999, 5200, 1};
    const int star = std::atoi(textArg(args, "userId").c_str());
    const int count = list == 0 ? 8 : list == 1 ? 3 : 6;
    json rows = json::array();
    for (int i = 0; i < count; ++i) {
        const patrons::Patron fan = patrons::at(star + list * 17 + i * 5);
        const int total = list == 2 ? kSuperTotals[i] : (count - i) * (list == 0 ? 1314 : 52000);
        rows.push_back({{"senderId", fan.userId}, {"total", i % 2 ? json(std::to_string(total)) : json(total)},
                        {"nickName", fan.nickName}, {"richLevel", fan.richLevel}, {"userLogo", fan.userLogo},
                        {"roomId", 0}}); // a fan has no room of his own
    }
    return rows;
}

} // namespace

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
