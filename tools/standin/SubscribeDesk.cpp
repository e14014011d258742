/*
 * Keeps each user's subscriptions in memory as an ordered list of "type/id" strings and answers
 * the three service methods that the constructor registers. Every handler first resolves the
 * session id to a user and refuses the call when there is none, then works on the shared maps
 * under the mutex. Adding and removing build the key with the same helper, so a subscription is
 * found again by its exact text.
 */
#include "tools/standin/SubscribeDesk.h"

#include "tools/standin/MethodArgs.h"
#include "tools/standin/Refusal.h"

#include <algorithm>

namespace lumora {
namespace {

using json = nlohmann::json;

json subscriberNotLoggedIn() { return refused(8, "请先登录"); }

// The subscription key of a call, or "" for a type the service does not know.
std::string keyOf(const json& args)
{
    // Type "1" with id "42" gives "1/42". The one-character type puts the slash at index 1, which
    // `add` relies on when it tests `key[0]` and `list` when it cuts the id out with `substr(2)`.
    const std::string type = textArg(args, "typeId");
    const std::string id = textArg(args, "dataId");
    if ((type != "0" && type != "1") || id.empty())
        return {};
    return type + "/" + id;
}

} // namespace

SubscribeDesk::SubscribeDesk(ServiceMethods& methods, UserRecords users) : m_methods(methods), m_users(std::move(users))
{
    // The handlers capture `this`, so the desk must stay alive for as long as `methods` can call
    // them.
    methods.handle("Subscribe.PushSubscribeService.getList", [this](const MethodCall& c) { return list(c); });
    methods.handle("Subscribe.PushSubscribeService.addSub", [this](const MethodCall& c) { return add(c); });
    methods.handle("Subscribe.PushSubscribeService.delSub", [this](const MethodCall& c) { return remove(c); });
}

int SubscribeDesk::limitOf(int vipLevel)
{
    if (vipLevel >= 2)
        return 15;
    return vipLevel == 1 ? 10 : 5;
}

void SubscribeDesk::setVipLevel(const std::string& userId, int vipLevel)
{
    std::lock_guard lock(m_mutex);
    m_vipLevels[userId] = vipLevel;
}

std::vector<std::string> SubscribeDesk::subscriptionsOf(const std::string& userId) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_subscriptions.find(userId);
    return found == m_subscriptions.end() ? std::vector<std::string>{} : found->second;
}

json SubscribeDesk::list(const MethodCall& call)
{
    const std::string user = m_methods.sessions().userOf(call.sid);
    if (user.empty())
        return subscriberNotLoggedIn();
    std::vector<std::string> stars;
    {
        // Only the ids are copied under the lock; the profile callback runs after it is released.
        std::lock_guard lock(m_mutex);
        for (const std::string& key : m_subscriptions[user])
            if (key.rfind("0/", 0) == 0)
                stars.push_back(key.substr(2));
    }
    const int page = std::max(1, intArg(call.args, "page", 1));
    const int size = std::clamp(intArg(call.args, "pageSize", 20), 1, 100);
    json entries = json::array();
    // Page 2 of size 20 starts at index 20, so 25 stars leave five entries for it.
    for (size_t i = static_cast<size_t>((page - 1) * size); i < stars.size() && entries.size() < static_cast<size_t>(size); ++i) {
        const json star = m_users(stars[i]).value_or(json::object());
        entries.push_back({{"userId", stars[i]}, {"userLogo", star.value("userLogo", "")}, {"nickName", star.value("nickName", "")}});
    }
    return success({{"list", std::move(entries)}});
}

json SubscribeDesk::add(const MethodCall& call)
{
    const std::string user = m_methods.sessions().userOf(call.sid);
    if (user.empty())
        return subscriberNotLoggedIn();
    const std::string key = keyOf(call.args);
    // A star must be a user the service knows; programmes are taken as they come.
    if (key.empty() || (key[0] == '0' && !m_users(textArg(call.args, "dataId"))))
        return success(0);
    std::lock_guard lock(m_mutex);
    std::vector<std::string>& held = m_subscriptions[user];
    // Tested before the limit, so a user who is already full still gets 1 for a key it holds.
    if (std::find(held.begin(), held.end(), key) != held.end())
        return success(1);
    // A user without a set level reads as level 0: five keys fit and the sixth is answered with 2.
    if (static_cast<int>(held.size()) >= limitOf(m_vipLevels[user]))
        return success(2);
    held.push_back(key);
    return success(1);
}

json SubscribeDesk::remove(const MethodCall& call)
{
    const std::string user = m_methods.sessions().userOf(call.sid);
    if (user.empty())
        return subscriberNotLoggedIn();
    std::lock_guard lock(m_mutex);
    std::vector<std::string>& held = m_subscriptions[user];
    // An unknown type gives an empty key, which `add` never stores, so it ends in the refusal
    // below.
    auto found = std::find(held.begin(), held.end(), keyOf(call.args));
    if (found == held.end())
        return refused(0, "没有这个订阅");
    held.erase(found);
    return {{"status", 1}};
}

} // namespace lumora
