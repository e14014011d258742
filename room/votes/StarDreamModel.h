#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

// The contest state of the room's star: whether he is a contestant, whether voting is open,
// his match zone, rank and votes, and how often the viewer's free votes are refreshed.
class StarDreamModel {
public:
    // Nothing for anything but an object; values of another type read as empty, 0 or false.
    static std::shared_ptr<StarDreamModel> modelWithInfo(const nlohmann::json& info);

    bool isShowPendant = false;
    bool isVoteAvailable = false;
    std::string matchZoneId;
    std::string matchZone;
    std::string matchZoneRank; // shown through its integer value
    int32_t votes = 0;
    float syncInterval = 0; // seconds

    // "第%d名" and "%d票".
    std::string rankText() const;
    std::string votesText() const;
};
