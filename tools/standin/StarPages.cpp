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

// The stars whose rooms the room-information fixture describes go by the names their rooms show.
constexpr std::pair<int, const char*> kRoomFixtureStars[] = {
    {20001, "小鹿唱歌"}, {20002, "阿朵"}, {20003, "北岛吉他"}, {20004, "午夜电台"}};

// A star's room id is this more than its user id.
constexpr int kRoomOffset = 40000;
// A star's name is a base name and its user id less this, so that no two stars share one.
constexpr int kNameNumberOffset = 20000;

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

std::string photoAddress(int userId, int index)
{
    if (index % 7 == 6)
        return "${WEB_ROOT}img/star/broken/" + std::to_string(userId) + ".png";
    auto [w, h] = kPhotoSizes[index % std::size(kPhotoSizes)];
    return "${WEB_ROOT}img/star/" + std::to_string(w) + "x" + std::to_string(h) + "/" + std::to_string(userId) + ".png";
}

std::string nameOf(int userId, int index)
{
    for (const auto& [id, name] : kRoomFixtureStars)
        if (id == userId)
            return name;
    return std::string(kStarNames[index % std::size(kStarNames)]) + std::to_string(userId - kNameNumberOffset);
}

// The first stars of the popular list are the rooms the stand-in knows (60001 to 60003); the
// fourth and fifth are show-room programmes (on air, and over), which open through the
// play-status query. Every fourth of the other stars is not live.
json star(int userId, int index)
{
    std::string roomId = std::to_string(kRoomOffset + userId);
    const bool interview = userId == 20004 || userId == 20005;
    if (userId >= 20001 && userId <= 20003)
        roomId = std::to_string(60001 + (userId - 20001));
    else if (interview)
        roomId = std::to_string(70001 + (userId - 20004));
    const bool live = interview ? userId == 20004 : index % 4 != 3;
    return {{"userId", std::to_string(userId)},
            {"roomId", roomId},
            {"nickName", nameOf(userId, index)},
            {"viewerNum", (index * 37) % 2000},
            {"starLevel", std::to_string(1 + index % 40)},
            {"starName", "主播"},
            {"starIcon", ""},
            {"status", live ? 1 : 0},
            {"isArt", false},
            {"isExclusive", false},
            {"isTalentPlayer", false},
            {"isFollow", false},
            {"isInterviewRoom", interview},
            {"imgPath", photoAddress(userId, index)},
            {"photoPath", index % 5 == 4 ? "" : photoAddress(userId, index)}};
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
    auto id = idNumber(userId);
    for (const auto& shape : kLists)
        if (id && *id >= shape.firstUserId && *id < shape.firstUserId + shape.size)
            return star(*id, *id - shape.firstUserId);
    return std::nullopt;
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
        stars.push_back(star(shape->firstUserId + index, index));
    return stars;
}

json StarPages::search(const std::string& text)
{
    json found = json::array();
    const ListShape& popular = kLists[0];
    for (int index = 0; index < popular.size && !text.empty(); ++index) {
        json one = star(popular.firstUserId + index, index);
        if (one["roomId"] == text || one["nickName"].get<std::string>().find(text) != std::string::npos)
            found.push_back({{"userId", one["userId"]},
                             {"roomId", one["roomId"]},
                             {"userLogo", "star/64x64/" + one["userId"].get<std::string>() + ".png"},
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
