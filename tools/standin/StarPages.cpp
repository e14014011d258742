#include "tools/standin/StarPages.h"

#include "tools/standin/DrawnPng.h"
#include "tools/standin/MethodArgs.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumora {
namespace {

using json = nlohmann::json;

struct ListShape {
    const char* list;
    int firstUserId;
    int size;
};

// Long lists run over three pages of 81; the others end early or hold nothing.
constexpr ListShape kLists[] = {
    {"popular", 20001, 170}, {"live1", 21001, 20},  {"live2", 22001, 170}, {"live3", 23001, 81},
    {"live4", 24001, 0},     {"live5", 25001, 170}, {"follow", 26001, 12}, {"manager", 27001, 0},
    {"history", 28001, 5},
};

// The sizes the photos come in; every seventh star's photo is broken.
constexpr std::pair<int, int> kPhotoSizes[] = {{99, 99}, {100, 150}, {150, 100}, {100, 110}, {240, 320}, {64, 64}};

const char* const kStarNames[] = {"小鹿", "晚风", "糖果", "星河", "阿紫", "木子", "夏天", "小满", "暖暖", "七月"};

// The stars whose rooms the room-information fixture describes go by the names their rooms show
// (the fixture and the accounts give them their photos from here). The show room's star is the
// interviewed guest, whom its gift panel names so.
constexpr std::pair<int, const char*> kRoomFixtureStars[] = {
    {20001, "小鹿唱歌"}, {20002, "阿朵"}, {20003, "北岛吉他"}, {20004, "采访嘉宾"}};

// A star's room id is this more than its user id.
constexpr int kRoomOffset = 40000;
// A star's name is a base name and its user id less this, so that no two stars share one.
constexpr int kNameNumberOffset = 20000;
// Every star has this many fans or more before anyone follows him here.
constexpr int kFewestFans = 100;

// A user or room id as a number; nothing for a text that is no id.
std::optional<int> idNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

// The indices [first, end) of a page of a list of `size` stars.
std::pair<int, int> pageRange(int size, int page, int pageSize)
{
    if (page < 1 || pageSize < 1)
        return {0, 0};
    const int first = (page - 1) * (pageSize - std::min(StarPages::kRepeated, pageSize - 1));
    return {first, std::max(first, std::min(size, first + pageSize))};
}

const ListShape* shapeOf(const std::string& list)
{
    for (const auto& shape : kLists)
        if (list == shape.list)
            return &shape;
    return nullptr;
}

// Each list's stars have a thousand ids of their own from x001 on: a star's figures follow from
// his number among them, so that he is the same in every list, ranking and search.
int numberOf(int userId)
{
    return (userId - 1) % 1000;
}

// The star's photo below the image host.
std::string photoPath(int userId)
{
    const std::string id = std::to_string(userId);
    if (numberOf(userId) % 7 == 6)
        return "star/broken/" + id + ".png";
    auto [w, h] = kPhotoSizes[numberOf(userId) % std::size(kPhotoSizes)];
    return "star/" + std::to_string(w) + "x" + std::to_string(h) + "/" + id + ".png";
}

std::string photoAddress(int userId)
{
    return "${WEB_ROOT}img/" + photoPath(userId);
}

int levelOf(int userId)
{
    return 1 + numberOf(userId) % 40;
}

std::string nameOf(int userId)
{
    for (const auto& [id, name] : kRoomFixtureStars)
        if (id == userId)
            return name;
    return std::string(kStarNames[numberOf(userId) % std::size(kStarNames)]) + std::to_string(userId - kNameNumberOffset);
}

// The first stars of the popular list are the rooms the stand-in knows (60001 to 60003); the
// fourth and fifth are show-room programmes (on air, and over), which open through the
// play-status query. Every fourth of the other stars is not live.
json star(int userId)
{
    const int number = numberOf(userId);
    std::string roomId = std::to_string(kRoomOffset + userId);
    const bool interview = userId == 20004 || userId == 20005;
    if (userId >= 20001 && userId <= 20003)
        roomId = std::to_string(60001 + (userId - 20001));
    else if (interview)
        roomId = std::to_string(70001 + (userId - 20004));
    const bool live = interview ? userId == 20004 : number % 4 != 3;
    const std::string photo = photoAddress(userId);
    return {{"userId", std::to_string(userId)},
            {"roomId", roomId},
            {"nickName", nameOf(userId)},
            {"viewerNum", (number * 37) % 2000},
            {"starLevel", std::to_string(levelOf(userId))},
            {"starName", "主播"},
            {"starIcon", ""},
            {"status", live ? 1 : 0},
            {"isArt", false},
            {"isExclusive", false},
            {"isTalentPlayer", false},
            {"isFollow", false},
            {"isInterviewRoom", interview},
            {"imgPath", photo},
            {"photoPath", number % 5 == 4 ? "" : photo}};
}

// The id of a star some list holds, or nothing.
std::optional<int> listedStar(const std::string& userId)
{
    auto id = idNumber(userId);
    for (const auto& shape : kLists)
        if (id && *id >= shape.firstUserId && *id < shape.firstUserId + shape.size)
            return id;
    return std::nullopt;
}

// A photo of w x h pixels: a warm field in the star's own shade with a lighter disc.
std::string drawPhoto(int w, int h, int userId)
{
    return drawnPng(w, h, false, [&](cairo_t* cr) {
        double shade = static_cast<double>(userId % 11) / 11.0;
        cairo_set_source_rgb(cr, 0.55 + 0.4 * shade, 0.35 + 0.3 * (1 - shade), 0.45);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.95, 0.85, 0.75);
        cairo_arc(cr, w / 2.0, h / 2.0, std::min(w, h) / 3.0, 0, 2 * M_PI);
        cairo_fill(cr);
    });
}

} // namespace

StarPages::StarPages(ServiceMethods& methods, Audience audience, Followed followed)
    : m_methods(methods), m_audience(std::move(audience)), m_followed(std::move(followed))
{
    methods.handle("MobileService.IndexService.getPopularLiveRoomList", [this](const MethodCall& call) {
        return listed(page("popular", intArg(call.args, "page", 1), intArg(call.args, "pageSize", 81)));
    });
    methods.handle("MobileService.IndexService.getLiveList", [this](const MethodCall& call) {
        return listed(page("live" + textArg(call.args, "type"), intArg(call.args, "page", 1),
                           intArg(call.args, "pageSize", 81)));
    });
    methods.handle("MobileService.IndexService.getMyInfoList", [this](const MethodCall& call) {
        const std::string list = textArg(call.args, "type");
        const int number = intArg(call.args, "page", 1), size = intArg(call.args, "pageSize", 81);
        return listed(list == "follow" ? followedPage(call.sid, number, size) : page(list, number, size));
    });
    methods.handle("MobileService.StarService.getRecStar",
                   [this](const MethodCall&) { return listed(page("popular", 1, 6)); });
    methods.handle("MobileService.StarService.getSomeStar", [](const MethodCall& call) {
        return success(search(textArg(call.args, "str")));
    });
}

json StarPages::listed(json stars) const
{
    for (json& star : stars)
        star["viewerNum"] = m_audience(textArg(star, "roomId"));
    return success(std::move(stars));
}

json StarPages::followedPage(const std::string& sid, int page, int pageSize) const
{
    const std::string user = m_methods.sessions().userOf(sid);
    std::vector<json> followed;
    for (const std::string& userId : user.empty() ? std::vector<std::string>{} : m_followed(user))
        if (auto star = starOfUser(userId))
            followed.push_back(std::move(*star));
    json stars = json::array();
    const auto [first, end] = pageRange(static_cast<int>(followed.size()), page, pageSize);
    for (int index = first; index < end; ++index)
        stars.push_back(followed[static_cast<size_t>(index)]);
    return stars;
}

int StarPages::listSize(const std::string& list)
{
    const ListShape* shape = shapeOf(list);
    return shape ? shape->size : 0;
}

std::optional<json> StarPages::starOfUser(const std::string& userId)
{
    auto id = listedStar(userId);
    return id ? std::optional<json>(star(*id)) : std::nullopt;
}

std::optional<json> StarPages::userRecord(const std::string& userId)
{
    auto id = listedStar(userId);
    if (!id)
        return std::nullopt;
    return json{{"userId", userId},
                {"nickName", nameOf(*id)},
                {"userLogo", photoAddress(*id)},
                {"starLevel", levelOf(*id)},
                {"richLevel", 0},
                {"fansCount", kFewestFans + (*id * 53) % 5000},
                {"followCount", 0},
                {"messageCount", 0}};
}

std::optional<json> StarPages::starOfRoom(const std::string& roomId)
{
    // A star's room is 40000 + its id; the show-room programmes listed among them are no star's room.
    auto room = idNumber(roomId);
    auto found = room ? starOfUser(std::to_string(*room - kRoomOffset)) : std::nullopt;
    if (found && textArg(*found, "roomId") == roomId)
        return found;
    return std::nullopt;
}

json StarPages::page(const std::string& list, int page, int pageSize)
{
    json stars = json::array();
    const ListShape* shape = shapeOf(list);
    if (!shape)
        return stars;
    const auto [first, end] = pageRange(shape->size, page, pageSize);
    for (int index = first; index < end; ++index)
        stars.push_back(star(shape->firstUserId + index));
    return stars;
}

json StarPages::search(const std::string& text)
{
    json found = json::array();
    const ListShape& popular = kLists[0];
    for (int index = 0; index < popular.size && !text.empty(); ++index) {
        const int userId = popular.firstUserId + index;
        json one = star(userId);
        if (one["roomId"] == text || one["nickName"].get<std::string>().find(text) != std::string::npos)
            found.push_back({{"userId", one["userId"]},
                             {"roomId", one["roomId"]},
                             {"userLogo", photoPath(userId)},
                             {"nickName", one["nickName"]},
                             {"starLevel", one["starLevel"]}});
    }
    return found;
}

std::optional<std::string> starPhoto(const std::string& path)
{
    int w = 0, h = 0, id = 0;
    char tail = 0;
    if (std::sscanf(path.c_str(), "star/broken/%d.pn%c", &id, &tail) == 2)
        return std::string("<html>no picture here</html>");
    if (std::sscanf(path.c_str(), "star/%dx%d/%d.pn%c", &w, &h, &id, &tail) == 4 && w > 0 && h > 0 && w <= 1024 &&
        h <= 1024)
        return drawPhoto(w, h, id);
    return std::nullopt;
}

} // namespace lumora
