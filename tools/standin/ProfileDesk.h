#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

class ServiceMethods;

// Users' profiles and follows, keyed by user id: the profile reads (user total info), the changes of nickname, sex, region and avatar, follow and unfollow, and the caller's
// follows and fans in the order they were made, kPageSize a page. A user it has not seen yet
// is seeded from the accounts' record of that user, or else from its star in the popular or
// follow list, with its room in the popular list, or from the patrons (the rankings' rich users and fans); a user with a star level has two album
// photos. The accounts own their users' records: every read takes their fields afresh and
// every change is handed to them, so the accounts' replies show it. Changes need the caller's
// user id.
// Thread-safe.
class ProfileDesk {
public:
    // The user-info record of a user id, or nothing for an unknown one.
    using UserRecords = std::function<std::optional<nlohmann::json>(const std::string& userId)>;
    // Merges changed fields into the owner's record of a user; false when it has none.
    using RecordChange = std::function<bool(const std::string& userId, const nlohmann::json& fields)>;

    ProfileDesk(UserRecords userRecords, RecordChange recordChange);

    // Answers its methods on `methods` from now on.
    void registerWith(ServiceMethods& methods);

    static constexpr int kPageSize = 15;

    // The users `follower` follows now, oldest first.
    std::vector<std::string> followedBy(const std::string& follower) const;
    // Whether `follower` follows `followed` now.
    bool follows(const std::string& follower, const std::string& followed) const;
    // The profile of a user (seeded on first use), or nothing when nobody has that id.
    std::optional<nlohmann::json> profileOf(const std::string& userId);
    // Makes `follower` follow `followed`, as the follow call does; false when either is unknown.
    bool addFollow(const std::string& follower, const std::string& followed);
    // Adds the follows (each {"follower", "followed"}) between known users; then every user
    // they name counts at least the fans and follows they give him, and no fewer than he counted
    // before (a star's fans are more than the lists name). A link naming an unknown user is skipped.
    void seedFollows(const nlohmann::json& links);
    // Puts a photo record first in a known user's album; false for an unknown user.
    bool addPhoto(const std::string& userId, const nlohmann::json& record);

private:
    nlohmann::json userTotalInfo(const nlohmann::json& args, const std::string& caller);
    nlohmann::json setNickName(const nlohmann::json& args, const std::string& caller);
    nlohmann::json setUserInfo(const nlohmann::json& args, const std::string& caller);
    nlohmann::json follow(const nlohmann::json& args, const std::string& caller, bool on);
    // A page of the caller's follows (`followers` false) or fans (true).
    nlohmann::json userList(const nlohmann::json& args, const std::string& caller, bool fans);
    // The user's fans (`fans` true) or the users he follows, oldest first. Lock held.
    std::vector<std::string> linked(const std::string& user, bool fans) const;
    // Lock held.
    bool changeFollow(const std::string& follower, const std::string& followed, bool on);

    // The profile of a user, seeded on first use; null when nobody has that id. Lock held.
    nlohmann::json* profile(const std::string& userId);
    // Changes fields of a known user's profile and of the owner's record. Lock held.
    void change(const std::string& userId, const nlohmann::json& fields);

    const UserRecords m_userRecords;
    const RecordChange m_recordChange;
    mutable std::mutex m_mutex;
    std::map<std::string, nlohmann::json> m_profiles;
    std::vector<std::pair<std::string, std::string>> m_follows; // (follower, followed), oldest first
    int m_logoVersion = 0;
};

} // namespace lumora
