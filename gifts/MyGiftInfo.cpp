/*
 * Fills gift records from two JSON shapes: a flat gift-list entry, and a storage entry that keeps
 * the holding at the top and the gift's details in a nested object.
 */
#include "gifts/MyGiftInfo.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::shared_ptr<MyGiftInfo> MyGiftInfo::myGiftInfoWithJsonDictionary(const nlohmann::json& entry)
{
    auto gift = std::make_shared<MyGiftInfo>();
    gift->updateWithJsonDictionary(entry);
    return gift;
}

std::shared_ptr<MyGiftInfo> MyGiftInfo::fromStorageEntry(const nlohmann::json& entry)
{
    auto gift = std::make_shared<MyGiftInfo>();
    // The id comes from the entry itself, not from itemInfo: itemId 7 with num 3 gives giftId 7
    // and number 3.
    gift->giftId = jsonInt(entry, "itemId");
    gift->userId = jsonTextOr(entry, "userId");
    gift->number = jsonInt(entry, "num");
    // Without an itemInfo object the price, category and special type stay 0 and the name and
    // image stay empty, but the gift is still returned.
    if (const auto* item = jsonObject(entry, "itemInfo")) {
        gift->price = jsonInt(*item, "price");
        gift->categoryId = jsonInt(*item, "category");
        gift->image = jsonTextOr(*item, "image");
        gift->giftName = jsonTextOr(*item, "name");
        gift->specialType = jsonInt(*item, "specialType");
    }
    return gift;
}

void MyGiftInfo::updateWithJsonDictionary(const nlohmann::json& entry)
{
    giftId = jsonInt(entry, "id");
    categoryId = jsonInt(entry, "category");
    image = jsonTextOr(entry, "image");
    price = jsonInt(entry, "price");
    giftName = jsonTextOr(entry, "name");
    specialType = jsonInt(entry, "specialType");
}
