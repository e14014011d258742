/*
 * Reads one room's gifts from the fixture reply of the catalogue method; catalogueGift searches
 * what catalogueGifts returns, so both skip entries that are not objects.
 */
#include "tools/standin/GiftCatalogue.h"

#include "tools/standin/ChatLines.h"

namespace lumora {

std::vector<nlohmann::json> catalogueGifts(const ServiceMethods& methods, const std::string& roomId)
{
    using nlohmann::json;
    auto fixture = methods.replyOf("MobileService.GiftService.getGiftList");
    auto reply = fixture ? replyForArgs(*fixture, {{"roomId", roomId}}) : std::nullopt;
    // `data` points into `reply`, so `reply` has to stay alive until the gifts are copied out.
    const json* data = reply && reply->is_object() && reply->contains("data") ? &(*reply)["data"] : nullptr;
    if (!data || !data->is_object() || !data->contains("list") || !(*data)["list"].is_array())
        return {};
    std::vector<json> gifts;
    for (const auto& gift : (*data)["list"])
        if (gift.is_object())
            gifts.push_back(gift);
    return gifts;
}

nlohmann::json catalogueGift(const ServiceMethods& methods, const std::string& roomId, long long giftId)
{
    using nlohmann::json;
    // The first entry with a matching id wins if the list repeats one.
    for (auto& gift : catalogueGifts(methods, roomId))
        if (chatlines::integerOf(gift.value("id", json())) == giftId)
            return gift;
    return json::object();
}

} // namespace lumora
