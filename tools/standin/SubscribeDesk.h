#pragma once
#include "tools/standin/ServiceMethods.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// Start-of-show subscriptions: type "0" a star's start of show (the data id a user id), type
// "1" a programme of the show room. A user holds at most the limit of its VIP level, both types
// counted: 5, a member 10, a platinum member 15. `addSub` answers `data` 1 (added, or held
// already), 0 (nothing known by that id) or 2 (the limit is reached); `getList` gives the star
// subscriptions, oldest first. Calls need a session. Thread-safe.
class SubscribeDesk {
public:
    // The profile of a user id (nickName, userLogo), or nothing for an unknown one.
    using UserRecords = std::function<std::optional<nlohmann::json>(const std::string& userId)>;

    SubscribeDesk(ServiceMethods& methods, UserRecords users);

    static int limitOf(int vipLevel);
    void setVipLevel(const std::string& userId, int vipLevel);
    // The user's subscriptions as "<type>/<data id>", oldest first.
    std::vector<std::string> subscriptionsOf(const std::string& userId) const;

private:
    nlohmann::json list(const MethodCall& call);
    nlohmann::json add(const MethodCall& call);
    nlohmann::json remove(const MethodCall& call);

    ServiceMethods& m_methods;
    const UserRecords m_users;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_subscriptions; // user -> "<type>/<id>"
    std::map<std::string, int> m_vipLevels;
};

} // namespace lumora
