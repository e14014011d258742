#pragma once
#include "tools/standin/ChatServer.h"
#include "tools/standin/GiftArchives.h"
#include "tools/standin/RoomEvents.h"
#include "tools/standin/ServiceMethods.h"
#include "tools/standin/Wallets.h"

#include <map>
#include <mutex>
#include <string>

namespace lumora {

// The gift counter of the service: sending a catalogue gift takes price x count from the
// sender's wallet (refused with "星币不足" when short), each user's storage of held gifts
// (which giving away empties), and the lucky box that a gift of the lucky-box category earns.
// Each user gets the free stars of the syncStarGet fixture to give (the free star costs no
// coins); that call answers how many are left. A send of kAnnouncedCount gifts or more is also
// announced to every room (602). The frames archives of the resource list are drawn when the
// desk is made. Thread-safe.
class GiftDesk {
public:
    static constexpr long long kAnnouncedCount = 50;
    static constexpr long long kMostAtOnce = 99999;
    static constexpr long long kLuckyBoxPrize = 10;
    // What a user holds before giving anything away: gift id -> count.
    static const std::map<long long, long long>& starterStorage();

    GiftDesk(ServiceMethods& methods, Wallets& wallets, GiftArchives& archives);

    // The 602 line of a gift line (601) of a large send, pushed to every room with a viewer.
    void announceAcrossRooms(const RoomEvent& event, ChatServer& chat) const;

private:
    nlohmann::json sendGift(const MethodCall& call);
    nlohmann::json storage(const MethodCall& call);
    nlohmann::json useItem(const MethodCall& call);
    nlohmann::json openLuckyBox(const MethodCall& call);
    nlohmann::json freeStarsLeft(const MethodCall& call);
    nlohmann::json giveFreeStar(const MethodCall& call);
    // The user's storage, filled with the starter storage when first seen. m_mutex held.
    std::map<long long, long long>& storageOf(const std::string& userId);

    const ServiceMethods& m_methods;
    Wallets& m_wallets;
    long long m_freeStars = 0; // a user's free stars before giving any
    std::mutex m_mutex;
    std::map<std::string, std::map<long long, long long>> m_storage; // user -> gift id -> count
    std::map<std::string, long long> m_luckyBoxes;                    // user -> boxes not opened
    std::map<std::string, long long> m_freeStarsGiven;                // user -> free stars given
};

} // namespace lumora
