#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One held rush seat: who holds it and what they paid. An empty seat has no record.
class RushSeatInfo {
public:
    std::string roomId;      // seat list replies only
    int32_t seatId = 0;      // the reply's seat field; a pushed change stores the slot index
    std::string userId;
    std::string rushseatTime; // as the service sends it
    std::string userLogo;
    std::string nickName;
    int32_t cost = 0;        // coins paid: tickets x 100

    // An entry of the seat list reply; nothing when it is no object.
    static std::optional<RushSeatInfo> fromSeatList(const nlohmann::json& entry);
    // The `content` of a pushed seat change, placed in `slot`.
    static RushSeatInfo fromSeatChange(const nlohmann::json& content, int32_t slot);

    // A record names its holder by a nickname or a photo; one with neither leaves its seat as it was.
    bool namesHolder() const { return !nickName.empty() || !userLogo.empty(); }
};

using RushSeatSlot = std::shared_ptr<RushSeatInfo>; // null: an empty seat
