/*
 * Empties and refills the one shared room record in place, so references to it stay valid from one
 * room to the next.
 */
#include "service/LiveInfo.h"

#include "service/JsonRead.h"

#include <limits>

#include <nlohmann/json.hpp>

LiveInfo& LiveInfo::sharedInstance()
{
    static LiveInfo shared;
    return shared;
}

void LiveInfo::internalCleaning()
{
    // Taken out first, because the assignment below replaces every field.
    auto keptDream = std::move(starDream);
    *this = LiveInfo();
    starDream = std::move(keptDream);
}

void LiveInfo::clear()
{
    sharedInstance().internalCleaning();
}

void LiveInfo::initWithVistorJSONDict(const nlohmann::json& data)
{
    vistorId = lumora::jsonText(data, "id");
    vistorName = lumora::jsonText(data, "name");
    chatKey = lumora::jsonText(data, "enter");
}

void LiveInfo::initWithLiveJSONDict(const nlohmann::json& room)
{
    using lumora::jsonInt;
    using lumora::jsonText;
    starUserId = jsonText(room, "userId");
    chatIp = jsonText(room, "ip");
    // A port outside the unsigned range is no port.
    const std::int64_t port = lumora::jsonInteger(room, "port");
    // The range is tested before the cast: -1 gives 0 here, where a bare cast would give
    // 4294967295.
    chatPort = port < 0 || port > std::numeric_limits<std::uint32_t>::max() ? 0 : static_cast<std::uint32_t>(port);
    chatExt = jsonText(room, "ext");
    // An empty key counts as none. initWithVistorJSONDict assigns chatKey unconditionally, so
    // running it after this would overwrite the room's key.
    if (auto key = jsonText(room, "key"); key && !key->empty())
        chatKey = std::move(key);
    numOfStar = jsonInt(room, "getStarNum");
    lowPlayUrl = jsonText(room, "lowPlayerUrl");
    playUrl = jsonText(room, "playerUrl");
    starLimitType = jsonInt(room, "limitType");
    starLimitValue = jsonInt(room, "limitValue");
}
