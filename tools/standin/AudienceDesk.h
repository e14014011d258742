#pragma once
#include "tools/standin/ChatSessionRecord.h"
#include "tools/standin/RoomDirectory.h"
#include "tools/standin/ServiceMethods.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

// A room's audience and the contest's free votes. While a room is live its viewer list is its
// own: its star, whoever's chat connection is in the room now (in the order they entered), the
// fixture's regular viewers and a few patrons that differ from room to room, without the viewers
// kicked out of that room; while it is not, nobody. The count is always the length of that list
// and the room's audience wherever the service gives it (the viewer count, the home lists).
// Each user's free votes a vote spends, and they run out. Thread-safe.
class AudienceDesk {
public:
    static constexpr const char* kViewerList = "MobileService.RoomService.getViewerList";
    static constexpr const char* kViewerCount = "MobileService.RoomService.getViewerCount";
    static constexpr const char* kKickout = "MobileService.RoomManageService.kickOut";
    static constexpr const char* kSyncFreeVotes = "MobileService.StarDream2014Service.syncFreeVotes";
    static constexpr const char* kSendFreeVotes = "MobileService.StarDream2014Service.sendFreeVotes";
    static constexpr const char* kNoFreeVotes = "您的免费票已用完";
    static constexpr int kFreeVotesAtStart = 3;

    // What the audience is made of: whether a star is on in a room now, the room, the chat
    // server's connections and a user's record (nothing for a visitor).
    struct Sources {
        std::function<bool(const std::string& roomId)> isLive;
        std::function<std::optional<RoomEntry>(const std::string& roomId)> room;
        std::function<std::vector<ChatSessionRecord>()> chatSessions;
        std::function<std::optional<nlohmann::json>(const std::string& userId)> userRecord;
    };

    AudienceDesk(ServiceMethods& methods, Sources sources);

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
    // Everyone in the live room before the kicked-out are left out, each once.
    std::vector<nlohmann::json> everyoneIn(const std::string& roomId, const nlohmann::json& regulars) const;
    // m_mutex held.
    int& freeVotesOf(const std::string& userId);

    const ServiceMethods& m_methods;
    const Sources m_sources;
    std::mutex m_mutex;
    std::set<std::pair<std::string, std::string>> m_kicked; // (room, user)
    std::map<std::string, int> m_freeVotes;
};

} // namespace lumora
