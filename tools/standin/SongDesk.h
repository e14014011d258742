#pragma once
#include "tools/standin/AccountsDesk.h"
#include "tools/standin/RoomDirectory.h"
#include "tools/standin/RoomEvents.h"
#include "tools/standin/ServiceMethods.h"
#include "tools/standin/Wallets.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// The song requests of the service: every star offers the same list of kStarSongs songs (names
// with Chinese, blanks and "&"; some without singer or title), a star's requested songs begin
// with one request in each state (waiting, accepted, refused twice), and choosing a song takes
// kSongPrice coins from the caller's wallet ("你当前星币不足。" when short). The stand-in star
// accepts every paid request at once: its room hears 702. Thread-safe.
class SongDesk {
public:
    static constexpr int kStarSongs = 40;
    static constexpr long long kSongPrice = 500;

    SongDesk(ServiceMethods& methods, Wallets& wallets, const RoomDirectory& rooms, const AccountsDesk& accounts);

    // The 702 line of a request just accepted, for the star's room; nothing for other calls.
    std::optional<RoomEvent> eventOf(const AnsweredCall& call) const;
    // The star's song list, in order.
    static nlohmann::json starSongs();

private:
    nlohmann::json starSongList(const MethodCall& call) const;
    nlohmann::json requestedSongs(const MethodCall& call);
    nlohmann::json chooseSong(const MethodCall& call);
    std::string nickNameOf(const std::string& userId) const;
    // The star's requests, newest first, seeded when first seen. m_mutex held.
    std::vector<nlohmann::json>& requestsOf(const std::string& starId);

    Wallets& m_wallets;
    const RoomDirectory& m_rooms;
    const AccountsDesk& m_accounts;
    std::mutex m_mutex;
    std::map<std::string, std::vector<nlohmann::json>> m_requests; // star user id -> requests
};

} // namespace lumora
