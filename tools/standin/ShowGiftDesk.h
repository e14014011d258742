#pragma once
#include "tools/standin/RoomEvents.h"
#include "tools/standin/ServiceMethods.h"
#include "tools/standin/Wallets.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace lumora {

// The show's gifts and the new-user missions: the show room's gift list (the room's catalogue
// without its hidden category), the gifts each room's star received in this show (every gift
// line a room heard, newest first), and each user's missions, whose ready awards a user
// receives into the wallet once. Sending a rose readies the rose mission. Thread-safe.
class ShowGiftDesk {
public:
    static constexpr long long kRoseGift = 101;
    static constexpr size_t kMostTrends = 100;
    static constexpr long long kHiddenCategory = 11;

    ShowGiftDesk(ServiceMethods& methods, Wallets& wallets);

    // Remembers the gift of a gift line (601) as its room's trend and its sender's gift.
    void record(const RoomEvent& event);

private:
    struct Trend {
        std::string image;
        std::string senderName;
        long long time;
    };
    struct Mission {
        long long id;
        const char* title;
        long long coinAward;
    };

    nlohmann::json showGifts(const MethodCall& call) const;
    nlohmann::json trends(const MethodCall& call);
    nlohmann::json missions(const MethodCall& call);
    nlohmann::json receiveAward(const MethodCall& call);
    // Whether the mission's award is ready for the user. m_mutex held.
    bool awardReady(long long missionId, const std::string& userId) const;
    static const std::vector<Mission>& missionTable();

    const ServiceMethods& m_methods;
    Wallets& m_wallets;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<Trend>> m_trends;      // room -> gifts, oldest first
    std::map<std::string, std::set<long long>> m_sentGifts;  // user -> gift ids sent
    std::map<std::string, std::set<long long>> m_received;   // user -> missions whose award was taken
};

} // namespace lumora
