#include "tools/standin/ProfileDesk.h"

#include "tools/standin/MethodArgs.h"
#include "tools/standin/PhotoDesk.h"
#include "tools/standin/Patrons.h"
#include "tools/standin/ServiceMethods.h"
#include "tools/standin/StarPages.h"

#include <algorithm>

namespace lumora {
namespace {

using nlohmann::json;

json notLoggedIn() { return refusal(0, "用户未登录"); }

int intField(const json& object, const char* name)
{
    auto value = object.find(name);
    if (value == object.end())
        return 0;
    if (value->is_number())
        return value->get<int>();
    if (value->is_string())
        return std::atoi(value->get<std::string>().c_str());
    return 0;
}

// The room of a star the home lists name: (room id, live).
std::pair<std::string, bool> roomOf(const std::string& userId)
{
    auto star = StarPages::starOfUser(userId);
    if (!star)
        return {};
    return {textArg(*star, "roomId"), intField(*star, "status") == 1};
}

// A star the home lists name, or a patron, as a user record.
std::optional<json> starRecord(const std::string& userId)
{
    if (auto star = StarPages::userRecord(userId))
        return star;
    return patrons::userRecord(userId);
}

json photosOf(const json& profile, size_t most)
{
    json list = json::array();
    for (const json& photo : profile["photos"])
        if (list.size() < most)
            list.push_back(photo);
    return list;
}

} // namespace

ProfileDesk::ProfileDesk(UserRecords userRecords, RecordChange recordChange)
    : m_userRecords(std::move(userRecords))
    , m_recordChange(std::move(recordChange))
{
}

void ProfileDesk::registerWith(ServiceMethods& methods)
{
    methods.handle("MobileService.UserService.getUserTotalInfo",
                   [this](const MethodCall& c) { return userTotalInfo(c.args, c.uid); });
    methods.handle("MobileService.UserService.setNickName",
                   [this](const MethodCall& c) { return setNickName(c.args, c.uid); });
    methods.handle("MobileService.UserService.setUserInfo",
                   [this](const MethodCall& c) { return setUserInfo(c.args, c.uid); });
    methods.handle("MobileService.FollowService.follow", [this](const MethodCall& c) { return follow(c.args, c.uid, true); });
    methods.handle("MobileService.FollowService.unFollow",
                   [this](const MethodCall& c) { return follow(c.args, c.uid, false); });
    methods.handle("MobileService.UserService.getFollowList",
                   [this](const MethodCall& c) { return userList(c.args, c.uid, false); });
    methods.handle("MobileService.UserService.getFansList",
                   [this](const MethodCall& c) { return userList(c.args, c.uid, true); });
}

json* ProfileDesk::profile(const std::string& userId)
{
    auto seed = m_userRecords(userId);
    auto known = m_profiles.find(userId);
    if (known != m_profiles.end()) {
        if (seed && seed->is_object())
            known->second.update(*seed);
        return &known->second;
    }
    if (!seed)
        seed = starRecord(userId);
    if (!seed || !seed->is_object())
        return nullptr;
    json& user = m_profiles[userId] = *seed;
    auto [roomId, live] = roomOf(userId);
    if (!roomId.empty() || !user.contains("roomId"))
        user["roomId"] = roomId;
    // A ranked star's record says itself whether he is live.
    user["isLiving"] = live || intField(user, "isLiving") == 1 ? 1 : 0;
    const int starLevel = intField(user, "starLevel");
    user["starIcon"] = "${WEB_ROOT}img/level/star_" + std::to_string(starLevel) + ".png";
    user["richIcon"] = "${WEB_ROOT}img/level/rich_" + std::to_string(intField(user, "richLevel")) + ".png";
    user["photos"] = json::array();
    if (starLevel > 0)
        for (int i = 1; i <= 2; ++i) {
            const std::string photoId = userId + "-" + std::to_string(i);
            user["photos"].push_back({{"photoId", photoId}, {"urlThumb", PhotoDesk::thumbUrl(photoId)}});
        }
    return &user;
}

void ProfileDesk::change(const std::string& userId, const json& fields)
{
    profile(userId)->update(fields);
    m_recordChange(userId, fields);
}

json ProfileDesk::userTotalInfo(const json& args, const std::string& caller)
{
    std::lock_guard lock(m_mutex);
    const std::string userId = textArg(args, "userId");
    json* user = profile(userId);
    if (!user)
        return refusal(3, "用户不存在");
    const int photoCount = std::max(0, std::atoi(textArg(args, "photoCount").c_str()));
    json data = {{"userId", userId},
                 {"nickName", (*user)["nickName"]},
                 {"userLogo", (*user)["userLogo"]},
                 {"starIcon", (*user)["starIcon"]},
                 {"richIcon", (*user)["richIcon"]},
                 {"fansCount", std::to_string(intField(*user, "fansCount"))},
                 {"followCount", std::to_string(intField(*user, "followCount"))},
                 {"messageCount", std::to_string(intField(*user, "messageCount"))},
                 {"isFollow", std::count(m_follows.begin(), m_follows.end(), std::pair{caller, userId}) ? 1 : 0},
                 {"roomId", (*user)["roomId"]},
                 {"isLiving", (*user)["isLiving"]},
                 {"photoList", {{"list", photosOf(*user, static_cast<size_t>(photoCount))}}}};
    return {{"status", 1}, {"data", std::move(data)}};
}

json ProfileDesk::setNickName(const json& args, const std::string& caller)
{
    std::lock_guard lock(m_mutex);
    json* user = profile(caller);
    if (!user)
        return notLoggedIn();
    const std::string nickName = textArg(args, "nickName");
    if (nickName.empty())
        return refusal(0, "昵称不能为空");
    change(caller, {{"nickName", nickName}});
    return {{"status", 1}};
}

json ProfileDesk::setUserInfo(const json& args, const std::string& caller)
{
    std::lock_guard lock(m_mutex);
    json* user = profile(caller);
    if (!user)
        return notLoggedIn();
    auto data = args.find("data");
    if (data == args.end() || !data->is_object())
        return refusal(1003, "参数错误");
    json fields = json::object();
    if (data->contains("sex")) {
        const std::string sex = textArg(*data, "sex");
        if (sex != "0" && sex != "1" && sex != "2")
            return refusal(0, "性别不正确");
        fields["sex"] = std::atoi(sex.c_str());
    }
    if (data->contains("location"))
        fields["location"] = textArg(*data, "location");
    if (data->contains("userLogo"))
        fields["userLogo"] = "${WEB_ROOT}img/avatar/" + caller + "-" + std::to_string(++m_logoVersion) + ".png";
    change(caller, fields);
    return {{"status", 1}};
}

json ProfileDesk::follow(const json& args, const std::string& caller, bool on)
{
    std::lock_guard lock(m_mutex);
    const std::string followed = textArg(args, "followUserId");
    json* follower = profile(caller);
    if (!follower)
        return notLoggedIn();
    json* star = profile(followed);
    if (!star || followed == caller)
        return refusal(0, "关注失败");
    changeFollow(caller, followed, on);
    return {{"status", 1}};
}

bool ProfileDesk::changeFollow(const std::string& follower, const std::string& followed, bool on)
{
    const std::pair link{follower, followed};
    auto found = std::find(m_follows.begin(), m_follows.end(), link);
    if (on == (found != m_follows.end()))
        return false;
    if (on)
        m_follows.push_back(link);
    else
        m_follows.erase(found);
    const int step = on ? 1 : -1;
    change(followed, {{"fansCount", intField(*profile(followed), "fansCount") + step}});
    change(follower, {{"followCount", intField(*profile(follower), "followCount") + step}});
    return true;
}

std::optional<json> ProfileDesk::profileOf(const std::string& userId)
{
    std::lock_guard lock(m_mutex);
    const json* user = profile(userId);
    return user ? std::optional<json>(*user) : std::nullopt;
}

bool ProfileDesk::addFollow(const std::string& follower, const std::string& followed)
{
    std::lock_guard lock(m_mutex);
    if (!profile(follower) || !profile(followed) || follower == followed)
        return false;
    changeFollow(follower, followed, true);
    return true;
}

void ProfileDesk::seedFollows(const json& links)
{
    std::lock_guard lock(m_mutex);
    // The counts of the users named, as they were before these links.
    std::map<std::string, std::pair<int, int>> before;
    for (const json& link : links.is_array() ? links : json::array()) {
        const std::string follower = textArg(link, "follower"), followed = textArg(link, "followed");
        if (!profile(follower) || !profile(followed) || follower == followed)
            continue;
        for (const std::string& user : {follower, followed}) {
            const json& counts = *profile(user);
            before.try_emplace(user, intField(counts, "fansCount"), intField(counts, "followCount"));
        }
        changeFollow(follower, followed, true);
    }
    // A count stands for people these lists do not name (a star's fans), unless they name more.
    for (const auto& [user, counts] : before) {
        auto counted = [&, &named = user](bool fans) {
            return static_cast<int>(std::count_if(m_follows.begin(), m_follows.end(),
                                                  [&](const auto& link) { return (fans ? link.second : link.first) == named; }));
        };
        change(user, {{"fansCount", std::max(counts.first, counted(true))},
                      {"followCount", std::max(counts.second, counted(false))}});
    }
}

json ProfileDesk::userList(const json& args, const std::string& caller, bool fans)
{
    std::lock_guard lock(m_mutex);
    if (!profile(caller))
        return notLoggedIn();
    const int page = std::max(1, intArg(args, "page", 1));
    const int size = std::clamp(intArg(args, "pageSize", kPageSize), 1, 100);
    const std::vector<std::string> users = linked(caller, fans);
    json list = json::array();
    for (size_t i = static_cast<size_t>((page - 1) * size); i < users.size() && list.size() < static_cast<size_t>(size); ++i) {
        const json& user = *profile(users[i]);
        const bool mutual = std::count(m_follows.begin(), m_follows.end(), std::pair{users[i], caller}) &&
                            std::count(m_follows.begin(), m_follows.end(), std::pair{caller, users[i]});
        list.push_back({{fans ? "userId" : "followUserId", users[i]},
                        {"nickName", user["nickName"]},
                        {"userLogo", user["userLogo"]},
                        {"starLevel", intField(user, "starLevel")},
                        {"richLevel", intField(user, "richLevel")},
                        {"starIcon", user["starIcon"]},
                        {"richIcon", user["richIcon"]},
                        {"fansCount", intField(user, "fansCount")},
                        {"followCount", intField(user, "followCount")},
                        {"isLive", user["isLiving"]},
                        {"isEach", mutual ? 1 : 0}});
    }
    return success({{"list", std::move(list)}});
}

std::vector<std::string> ProfileDesk::linked(const std::string& user, bool fans) const
{
    std::vector<std::string> users;
    for (const auto& [follower, followed] : m_follows)
        if (fans ? followed == user : follower == user)
            users.push_back(fans ? follower : followed);
    return users;
}

std::vector<std::string> ProfileDesk::followedBy(const std::string& follower) const
{
    std::lock_guard lock(m_mutex);
    return linked(follower, false);
}

bool ProfileDesk::follows(const std::string& follower, const std::string& followed) const
{
    std::lock_guard lock(m_mutex);
    return std::count(m_follows.begin(), m_follows.end(), std::pair{follower, followed}) > 0;
}

} // namespace lumora

namespace lumora {

bool ProfileDesk::addPhoto(const std::string& userId, const nlohmann::json& record)
{
    std::lock_guard lock(m_mutex);
    json* user = profile(userId);
    if (!user)
        return false;
    (*user)["photos"].insert((*user)["photos"].begin(), record);
    return true;
}

} // namespace lumora
