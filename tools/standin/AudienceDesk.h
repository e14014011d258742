#pragma once
#include "tools/standin/ServiceMethods.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace lumora {

// A room's audience and the contest's free votes: the viewer list (the fixture's while the room
// is live, none while it is not, without the viewers kicked out of that room), its count, which
// is always the length of that list and the room's audience wherever the service gives it (the
// viewer count, the home lists), and each user's free votes, which a vote spends and which run
// out. Thread-safe.
class AudienceDesk {
public:
    static constexpr const char* kViewerList = "MobileService.RoomService.getViewerList";
    static constexpr const char* kViewerCount = "MobileService.RoomService.getViewerCount";
    static constexpr const char* kKickout = "MobileService.RoomManageService.kickOut";
    static constexpr const char* kSyncFreeVotes = "MobileService.StarDream2014Service.syncFreeVotes";
    static constexpr const char* kSendFreeVotes = "MobileService.StarDream2014Service.sendFreeVotes";
    static constexpr const char* kNoFreeVotes = "您的免费票已用完";
    static constexpr int kFreeVotesAtStart = 3;

    // Whether a star is on in the room now.
    using RoomIsLive = std::function<bool(const std::string& roomId)>;

    AudienceDesk(ServiceMethods& methods, RoomIsLive live);

    // How many are in the room now: the length of its viewer list.
    long long audienceOf(const std::string& roomId);
    // Whether the user is in the room's audience now (not kicked out of it).
    bool isPresent(const std::string& roomId, const std::string& userId);
    // A user's free votes from now on.
    void setFreeVotes(const std::string& userId, int votes);

private:
    // The `data` of the room's viewer list.
    nlohmann::json audience(const std::string& roomId);
    nlohmann::json kickout(const MethodCall& call);
    nlohmann::json syncFreeVotes(const MethodCall& call);
    nlohmann::json sendFreeVote(const MethodCall& call);
    // The `data` of the viewer-list fixture.
    nlohmann::json listed() const;
    // m_mutex held.
    int& freeVotesOf(const std::string& userId);

    const ServiceMethods& m_methods;
    const RoomIsLive m_live;
    std::mutex m_mutex;
    std::set<std::pair<std::string, std::string>> m_kicked; // (room, user)
    std::map<std::string, int> m_freeVotes;
};

} // namespace lumora
