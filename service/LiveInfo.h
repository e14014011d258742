#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The room's contest state; the contest-vote screens define it.
class StarDreamModel;

// The room being visited, one record for the life of the process; main thread only. A text
// the service did not give is absent, so that the enter message can leave it out.
class LiveInfo {
public:
    using Text = std::optional<std::string>;

    static LiveInfo& sharedInstance();

    Text starUserId;
    Text chatIp;
    Text chatExt;
    Text chatKey;
    Text vistorId;
    Text vistorName;
    Text lowPlayUrl;
    Text playUrl;
    std::optional<std::chrono::system_clock::time_point> remindDate;
    std::uint32_t chatPort = 0;
    std::int32_t starLimitType = 0;
    std::int32_t starLimitValue = 0;
    std::int32_t numOfStar = 0;
    std::shared_ptr<StarDreamModel> starDream;
    Text roomId;

    // Empties every field but starDream.
    void internalCleaning();
    void clear();

    // From the visitor reply's `data`: the visitor's identity and key.
    void initWithVistorJSONDict(const nlohmann::json& data);
    // From the flattened room dictionary; a visitor's key stays when the room gives none.
    void initWithLiveJSONDict(const nlohmann::json& room);

private:
    LiveInfo() = default;
    LiveInfo(const LiveInfo&) = delete;
    LiveInfo& operator=(const LiveInfo&) = delete;
    LiveInfo& operator=(LiveInfo&&) = default; // emptying assigns a fresh record
};
