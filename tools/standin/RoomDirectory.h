#pragma once
#include "tools/standin/ServiceMethods.h"

#include <optional>
#include <string>

namespace lumora {

// A room as its room-information reply describes it.
struct RoomEntry {
    std::string roomId, starUserId, starNickName, chatKey, chatExt;
    // The star's contest standing when he is a contestant: his votes and rank before this run.
    long long contestVotes = 0;
    std::string matchZoneRank;
};

// The rooms of the room-information method ("MobileService.RoomService.Live": its fixture, or
// a test's reply, with one case per `roomId`), read afresh on every question. Every star the
// home lists name that the fixture does not know has a plain room of one template, which plays
// the live loop and whose chat is entered with "enter-<room>"; other rooms do not exist.
class RoomDirectory {
public:
    // Answers the room-information method.
    explicit RoomDirectory(ServiceMethods& methods);

    // The room-information reply for the call's arguments, or nothing when no case fits.
    std::optional<nlohmann::json> information(const nlohmann::json& args) const;
    std::optional<RoomEntry> byId(const std::string& roomId) const;
    // The room whose star is this user.
    std::optional<RoomEntry> byStar(const std::string& starUserId) const;
    // Whether a star is on in the room now: the live status its list gives a listed star; a room
    // only the fixture describes is live; a room that does not exist is not.
    bool isLive(const std::string& roomId) const;
    // The key a visitor is given with its identity, which enters a room that has none of its own.
    std::string visitorKey() const;
    // A room-information reply for a logged-in caller: a room without a key of its own names
    // the key its chat is entered with, since a member has no visitor's key to fall back on.
    static void giveMemberKey(nlohmann::json& reply, const std::string& key);

private:
    const ServiceMethods& m_methods;
};

} // namespace lumora
