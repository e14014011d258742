/*
 * Builds a gift from a JSON row's picture and rank, leaving other fields at their defaults.
 */
#include "gifts/GiftInfo.h"

#include "service/JsonRead.h"

std::shared_ptr<GiftInfo> GiftInfo::initWithJsonDictionary(const nlohmann::json& row)
{
    auto gift = std::make_shared<GiftInfo>();
    gift->image = lumora::jsonTextOr(row, "giftImg");
    gift->sortIndex = lumora::jsonInt(row, "rank");
    return gift;
}
