/*
 * Turns one entry of a JSON reply into texts ready for display, passing its time through a clamp
 * and a date format.
 */
#include "gifts/GiftTrendsInfo.h"

#include "platform/foundation/DateFormat.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

using namespace lumora;

std::shared_ptr<GiftTrendsInfo> GiftTrendsInfo::initWithJsonDictionary(const nlohmann::json& entry)
{
    auto info = std::make_shared<GiftTrendsInfo>();
    info->initWithJsonDict(entry);
    return info;
}

void GiftTrendsInfo::initWithJsonDict(const nlohmann::json& entry)
{
    giftUrl = jsonTextOr(entry, "image");
    senderName = jsonTextOr(entry, "senderName");
    timeStr = secondsToDate(jsonInteger(entry, "time"));
}

std::string GiftTrendsInfo::secondsToDate(int64_t seconds)
{
    // Kept within the clock's range, so that no time a reply gives overflows it.
    constexpr int64_t kLimit = int64_t(1) << 33;
    // The limit is 8,589,934,592 seconds, about 272 years either side of 1970. A clock that counts
    // nanoseconds in 64 bits reaches about 292 years, so the conversion below still fits.
    seconds = std::clamp(seconds, -kLimit, kLimit);
    return formatDate(std::chrono::system_clock::time_point(std::chrono::seconds(seconds)), "HH:mm:ss");
}
